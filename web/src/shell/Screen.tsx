import { useEffect, useRef, type ReactNode } from 'react';

/**
 * One full screen with its heading. The heading takes focus when the screen
 * appears, so keyboard and screen-reader users start at the top of what changed.
 */
export function Screen({ testId, title, children }: { testId: string; title: string; children?: ReactNode }) {
  const heading = useRef<HTMLHeadingElement>(null);
  useEffect(() => heading.current?.focus(), []);
  return (
    <main className="centered" data-testid={testId}>
      <div className="card">
        <h1 ref={heading} tabIndex={-1}>
          {title}
        </h1>
        {children}
      </div>
    </main>
  );
}
