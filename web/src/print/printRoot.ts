/**
 * The element a PDF's layout is placed in while it is written: the page's
 * second top-level element, beside the application's #root. It stays empty
 * and hidden on screen; in print only it is shown (print.css).
 */
export const PRINT_ROOT_ID = 'print-root';

/** The print root, or null when the page has none. */
export function findPrintRoot(doc: Document = document): HTMLElement | null {
  return doc.getElementById(PRINT_ROOT_ID);
}
