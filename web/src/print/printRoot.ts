/**
 * The element a PDF's layout is rendered into while it is written. It stays
 * empty and hidden on screen; in print only it is shown (print.css).
 */
export function printRoot(): HTMLElement {
  const element = document.getElementById('print-root');
  if (element === null) throw new Error('index.html has no #print-root');
  return element;
}
