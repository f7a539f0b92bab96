// Placing a layout in the print root: render it once, then cut it into pages
// measured at the printed width.

import type { ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { paginate } from './paginate';

/** A report as the print root shows it. */
export interface PrintLayout {
  /** The report's blocks: cover, sections, tables… (print.css classes). */
  content: ReactNode;
  /** The line at the foot of every page. */
  footer: string;
}

const MEASURING = 'print-measuring';

/**
 * Renders the layout into the print root as page blocks and returns the
 * root's markup. The root stays hidden from view and from assistive
 * technology throughout.
 */
export async function placeLayout(root: HTMLElement, layout: PrintLayout): Promise<string> {
  clearLayout(root);
  root.setAttribute('aria-hidden', 'true');
  root.classList.add(MEASURING);
  // Measuring before the fonts are in would cut pages for the fallback face.
  await root.ownerDocument.fonts?.ready;

  // React renders into a detached element; the copy that is paginated is
  // plain DOM that React does not own.
  const staging = root.ownerDocument.createElement('div');
  const reactRoot = createRoot(staging);
  flushSync(() => reactRoot.render(layout.content));
  const flow = staging.cloneNode(true) as HTMLElement;
  reactRoot.unmount();

  paginate(root, flow, layout.footer);
  return root.innerHTML;
}

/** Empties the print root after a job. */
export function clearLayout(root: HTMLElement): void {
  root.replaceChildren();
  root.classList.remove(MEASURING);
}
