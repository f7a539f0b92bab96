import { Fragment, type ReactNode } from 'react';

/**
 * A sentence composed as text, with the user's pieces marked by `isolate`
 * (rules/bidi), shown with each piece in a <bdi>: on screen the isolation is
 * the element's, and the page's text holds no invisible marks to trip up
 * copying or searching.
 */
export function Isolated({ text }: { text: string }) {
  const parts: ReactNode[] = [];
  const pattern = /\u2068([^\u2068\u2069]*)\u2069/g;
  let from = 0;
  for (const match of text.matchAll(pattern)) {
    parts.push(text.slice(from, match.index));
    parts.push(<bdi key={match.index}>{match[1]}</bdi>);
    from = match.index + match[0].length;
  }
  parts.push(text.slice(from));
  return <Fragment>{parts}</Fragment>;
}
