// Page images for text recognition. The back end's `ocr_page` reads one
// encoded image; this module turns a document's bytes into such images, one
// page at a time, so a long PDF never sits in memory as pictures all at once.
//
// Everything is drawn on white so transparent areas read as paper, not black.
// TIFF goes through untouched: the web view cannot decode it, while the
// recogniser can.
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { NOT_EXTRACTABLE, ocrKind, ocrScale, type OcrSource } from '../rules/ocrKind';
import { drawPageScaled, openPdf } from './pdf';

/**
 * Opens a document's bytes for recognition. The bytes are copied, so the
 * caller may keep using them. Throws Error(NOT_EXTRACTABLE) for a type that
 * cannot be read, and the decoder's error for a damaged file.
 */
export async function openOcrSource(
  bytes: Uint8Array,
  file: { mimeType?: string | null; fileName?: string | null },
): Promise<OcrSource> {
  const kind = ocrKind(file);
  if (kind === null) throw new Error(NOT_EXTRACTABLE);
  if (kind === 'tiff') return singlePage(async () => bytes.slice());
  if (kind === 'image') return singlePage(() => renderImage(bytes, file.mimeType ?? undefined));
  return pdfSource(await openPdf(bytes.slice()));
}

function singlePage(render: () => Promise<Uint8Array>): OcrSource {
  return {
    pageCount: 1,
    renderPage: (pageNumber) => {
      if (pageNumber !== 1) return Promise.reject(new Error(`There is no page ${pageNumber}.`));
      return render();
    },
    close: () => {},
  };
}

function pdfSource(pdf: PDFDocumentProxy): OcrSource {
  return {
    pageCount: pdf.numPages,
    renderPage: async (pageNumber) => {
      const canvas = await drawPageScaled(pdf, pageNumber, (w, h) => ocrScale('pdf', w, h));
      try {
        return await encodePng(canvas);
      } finally {
        // Release the pixels now rather than at the next collection: a 2400 px page is ~20 MB.
        canvas.width = 0;
        canvas.height = 0;
      }
    },
    close: () => void pdf.destroy(),
  };
}

async function renderImage(bytes: Uint8Array, mimeType: string | undefined): Promise<Uint8Array> {
  // createImageBitmap decodes off the main thread in both Chromium and WebKit.
  const bitmap = await createImageBitmap(new Blob([bytes.slice()], mimeType ? { type: mimeType } : {}));
  try {
    const scale = ocrScale('image', bitmap.width, bitmap.height);
    const width = Math.max(1, Math.round(bitmap.width * scale));
    const height = Math.max(1, Math.round(bitmap.height * scale));
    const [canvas, context] = drawingSurface(width, height);
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    context.imageSmoothingQuality = 'high';
    context.drawImage(bitmap, 0, 0, width, height);
    return await encodePng(canvas);
  } finally {
    bitmap.close();
  }
}

type Surface =
  | [OffscreenCanvas, OffscreenCanvasRenderingContext2D]
  | [HTMLCanvasElement, CanvasRenderingContext2D];

/**
 * An off-screen canvas where the web view draws 2D on one, else an ordinary
 * detached canvas. Opaque, as everything is drawn on white: an engine may then
 * encode the PNG without an alpha channel, fewer bytes to send.
 */
function drawingSurface(width: number, height: number): Surface {
  if (typeof OffscreenCanvas !== 'undefined') {
    const offscreen = new OffscreenCanvas(width, height);
    const context = offscreen.getContext('2d', { alpha: false });
    if (context !== null) return [offscreen, context];
  }
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { alpha: false });
  if (context === null) throw new Error('Canvas unavailable');
  return [canvas, context];
}

/** PNG bytes of a canvas, encoded asynchronously so the page keeps answering. */
async function encodePng(canvas: HTMLCanvasElement | OffscreenCanvas): Promise<Uint8Array> {
  const blob =
    'convertToBlob' in canvas
      ? await canvas.convertToBlob({ type: 'image/png' })
      : await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (blob === null) throw new Error('The page image could not be encoded.');
  return new Uint8Array(await blob.arrayBuffer());
}
