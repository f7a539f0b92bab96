// PDF pages drawn for the screen with pdf.js, whose parsing runs in its own
// worker so a large file never freezes the page. The library is loaded on
// first use: most sessions never show a PDF.
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { call } from './commands';
import PdfWorker from 'pdfjs-dist/build/pdf.worker.min.mjs?worker';

let library: Promise<typeof import('pdfjs-dist')> | null = null;

function pdfjs(): Promise<typeof import('pdfjs-dist')> {
  library ??= import('pdfjs-dist').then((lib) => {
    lib.GlobalWorkerOptions.workerPort = new PdfWorker();
    return lib;
  });
  return library;
}

/** The most pixels an image inside a PDF may have to be drawn. */
export const MAX_IMAGE_PIXELS = 100_000_000;

/** Opens a PDF from its bytes (which pass to the worker and are no longer usable here). */
export async function openPdf(bytes: Uint8Array): Promise<PDFDocumentProxy> {
  const lib = await pdfjs();
  // No eval: the page's security policy forbids it, and fonts draw well enough without.
  // An image of more pixels than a page scanned at 600 dpi on A3 is left out
  // of the drawing: decoding a 50,000 × 50,000 picture would take minutes and
  // gigabytes for a page drawn a few hundred pixels wide.
  return lib.getDocument({ data: bytes, isEvalSupported: false, maxImageSize: MAX_IMAGE_PIXELS }).promise;
}

/**
 * Draws one page (counting from 1) onto a new canvas `cssWidth` pixels wide
 * on screen, with `pixelRatio` device pixels per CSS pixel so text stays
 * sharp on dense screens. The page sits on white, as on paper.
 */
export async function drawPage(pdf: PDFDocumentProxy, number: number, cssWidth: number, pixelRatio: number): Promise<HTMLCanvasElement> {
  const canvas = await drawPageScaled(pdf, number, (width) => (cssWidth * pixelRatio) / width);
  canvas.style.width = `${cssWidth}px`;
  return canvas;
}

/**
 * Draws one page (counting from 1) on white at the scale `scaleFor` picks
 * from the page's size in PDF points. pdf.js paints in slices of a few
 * milliseconds, so even a large canvas leaves the page responsive.
 */
export async function drawPageScaled(
  pdf: PDFDocumentProxy,
  number: number,
  scaleFor: (width: number, height: number) => number,
): Promise<HTMLCanvasElement> {
  const page = await pdf.getPage(number);
  try {
    const unscaled = page.getViewport({ scale: 1 });
    const viewport = page.getViewport({ scale: scaleFor(unscaled.width, unscaled.height) });
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.floor(viewport.width));
    canvas.height = Math.max(1, Math.floor(viewport.height));
    // Opaque, as the page is drawn on white anyway: the PNG made for text
    // recognition then carries no alpha channel, a tenth fewer bytes to send.
    const context = canvas.getContext('2d', { alpha: false });
    if (context === null) throw new Error('Canvas unavailable');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    await page.render({ canvas, canvasContext: context, viewport }).promise;
    return canvas;
  } finally {
    page.cleanup();
  }
}

/**
 * Draws pages 1 to `count` of a stored document's PDF at `cssWidth`, handing
 * each canvas to `take` as it is ready, and stops early once `wanted()` turns
 * false (the view went away). `limit` bounds each step (reading and opening
 * the file, then each page) in time. The document is released whatever
 * happens.
 */
export async function drawStoredPdf(
  id: number,
  count: number,
  cssWidth: number,
  take: (canvas: HTMLCanvasElement, number: number) => void,
  wanted: () => boolean,
  limit: <T>(step: Promise<T>) => Promise<T> = (step) => step,
): Promise<void> {
  const opening = call('read_document_blob', { id }).then(openPdf);
  const pdf = await limit(opening).catch((reason: unknown) => {
    // Opened too late: let it go once it is open.
    void opening.then((late) => late.destroy(), () => undefined);
    throw reason;
  });
  try {
    const ratio = window.devicePixelRatio || 1;
    for (let number = 1; number <= Math.min(count, pdf.numPages) && wanted(); number += 1) {
      const canvas = await limit(drawPage(pdf, number, cssWidth, ratio));
      if (wanted()) take(canvas, number);
    }
  } finally {
    void pdf.destroy();
  }
}
