// Page images for text recognition. The back end's `ocr_page` reads one
// encoded image; this module turns a document's bytes into such images, one
// page at a time, so a long PDF never sits in memory as pictures all at once.
//
// Recognition is most reliable on a page about 2400 pixels on its longer
// side: PDFs are drawn up to that size (no more than 4 times their own), and
// photos and scans are shrunk to it but never blown up, which would only
// invent blur. Everything is drawn on white so transparent areas read as
// paper, not black. TIFF goes through untouched: the web view cannot decode
// it, while the recogniser can.
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { drawPageScaled, openPdf } from './pdf';

export interface OcrSource {
  /** 1 for images. */
  pageCount: number;
  /** The page (counting from 1) as encoded image bytes: PNG, or TIFF as it came. */
  renderPage(pageNumber: number): Promise<Uint8Array>;
  /** Frees the parsed document; the source is unusable afterwards. */
  close(): void;
}

export const NOT_EXTRACTABLE = "This file type can't be text-extracted.";

/** The longer side, in pixels, of a page image made for recognition. */
export const OCR_LONG_SIDE = 2400;
const PDF_MAX_SCALE = 4;

export type OcrKind = 'pdf' | 'image' | 'tiff';

const KIND_BY_MIME: Readonly<Record<string, OcrKind>> = {
  'application/pdf': 'pdf',
  'image/png': 'image',
  'image/jpeg': 'image',
  'image/webp': 'image',
  'image/gif': 'image',
  'image/bmp': 'image',
  'image/tiff': 'tiff',
};

const KIND_BY_EXTENSION: Readonly<Record<string, OcrKind>> = {
  pdf: 'pdf',
  png: 'image',
  jpg: 'image',
  jpeg: 'image',
  webp: 'image',
  gif: 'image',
  bmp: 'image',
  tif: 'tiff',
  tiff: 'tiff',
};

/**
 * How a file is turned into page images, from its type when known, else
 * from its name's extension; null when it cannot be read for text.
 */
export function ocrKind(file: { mimeType?: string | null; fileName?: string | null }): OcrKind | null {
  const mime = file.mimeType?.trim().toLowerCase();
  if (mime) return KIND_BY_MIME[mime] ?? null;
  const name = file.fileName ?? '';
  const dot = name.lastIndexOf('.');
  if (dot < 0) return null;
  return KIND_BY_EXTENSION[name.slice(dot + 1).toLowerCase()] ?? null;
}

/** The factor a page of `width` × `height` (PDF points or pixels) is drawn at. */
export function ocrScale(kind: 'pdf' | 'image', width: number, height: number): number {
  const longer = Math.max(width, height);
  if (!(longer > 0)) return 1;
  const fit = OCR_LONG_SIDE / longer;
  return kind === 'pdf' ? Math.min(fit, PDF_MAX_SCALE) : Math.min(fit, 1);
}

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
