// Which files can be read for text, and the size their pages are drawn at
// for the back end's recognition.
//
// Recognition is most reliable on a page about 2400 pixels on its longer
// side: PDFs are drawn up to that size (no more than 4 times their own), and
// photos and scans are shrunk to it but never blown up, which would only
// invent blur.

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
