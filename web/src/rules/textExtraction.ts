// Reading a stored document's pages into searchable text: each page is drawn
// as an image and put through the back end's text recognition, and the texts
// are stored in one go. Everything outside this file (the file, the drawing,
// the recognition, the store) comes in as a dependency so the rules here can
// be run with fakes and fake time.
import { ocrKind, type OcrSource } from './ocrKind';
import type { Document } from './records';

/** Pages past this one are never read; the report says so. */
export const PAGE_LIMIT = 500;
export const PAGE_RENDER_TIMEOUT_MS = 30_000;
export const TIMEOUT_MESSAGE = `Page rendering timed out after ${PAGE_RENDER_TIMEOUT_MS / 1000}s.`;

/** A document the reader can make searchable: it has a file of a type that can be drawn. */
export function canExtractText(document: Pick<Document, 'fileBlobPath' | 'mimeType'>): boolean {
  return document.fileBlobPath !== '' && ocrKind({ mimeType: document.mimeType }) !== null;
}

export interface ExtractionDeps {
  readFile(id: number): Promise<Uint8Array>;
  /** Throws for types that cannot be drawn. */
  openPages(bytes: Uint8Array, file: { mimeType: string | null; fileName: string | null }): Promise<OcrSource>;
  recognise(image: Uint8Array): Promise<string>;
  storeText(id: number, pages: string[]): Promise<void>;
}

export interface ExtractionReport {
  pagesWithText: number;
  failedPages: number;
  /** The file has more than PAGE_LIMIT pages; the rest were not read. */
  pagesSkipped: boolean;
  /** The first failure's message, whether of one page or of the whole file. */
  firstError: string | null;
}

/** Where the background queue is: shown in the strip and the drawer. */
export interface ExtractionProgress {
  /** The document being read, or null while the queue is idle. */
  current: { id: number; title: string; page: number; pages: number } | null;
  /** Position of the current document in this run of the queue, from 1. */
  position: number;
  /** Documents in this run: finished, current and waiting. */
  total: number;
}

export type PageProgress = (page: number, pages: number) => void;

/** Nothing could be read: no page had text and something went wrong. */
export function extractionFailed(report: ExtractionReport): boolean {
  return report.pagesWithText === 0 && report.firstError !== null;
}

export function errorText(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  if (typeof reason === 'object' && reason !== null && typeof (reason as { message?: unknown }).message === 'string') {
    return (reason as { message: string }).message;
  }
  return String(reason);
}

/** `work`, or a failure with `message` once `ms` have passed without an answer. */
export function withTimeout<T>(work: Promise<T>, ms: number, message: string): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(message)), ms);
    work.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (reason: unknown) => {
        clearTimeout(timer);
        reject(reason instanceof Error ? reason : new Error(errorText(reason)));
      },
    );
  });
}

async function readPages(source: OcrSource, deps: ExtractionDeps, onPage: PageProgress) {
  const total = Math.min(source.pageCount, PAGE_LIMIT);
  const texts: string[] = [];
  let failedPages = 0;
  let firstError: string | null = null;
  for (let page = 1; page <= total; page += 1) {
    onPage(page, total);
    try {
      const image = await withTimeout(source.renderPage(page), PAGE_RENDER_TIMEOUT_MS, TIMEOUT_MESSAGE);
      texts.push(await deps.recognise(image));
    } catch (reason) {
      // One bad page must not cost the others their text.
      texts.push('');
      failedPages += 1;
      firstError ??= errorText(reason);
    }
  }
  return { texts, failedPages, firstError, pagesSkipped: source.pageCount > PAGE_LIMIT };
}

/**
 * Reads every page (up to PAGE_LIMIT) and stores one text per page. A file
 * that cannot be read at all is stored as an empty page list, so it is not
 * offered for reading again; the report carries the reason.
 */
export async function extractDocumentText(
  document: Pick<Document, 'id' | 'mimeType' | 'originalFilename'>,
  deps: ExtractionDeps,
  onPage: PageProgress = () => {},
): Promise<ExtractionReport> {
  let source: OcrSource | null = null;
  try {
    const bytes = await deps.readFile(document.id);
    source = await deps.openPages(bytes, { mimeType: document.mimeType, fileName: document.originalFilename });
    const read = await readPages(source, deps, onPage);
    await deps.storeText(document.id, read.texts);
    return {
      pagesWithText: read.texts.filter((text) => text.trim() !== '').length,
      failedPages: read.failedPages,
      pagesSkipped: read.pagesSkipped,
      firstError: read.firstError,
    };
  } catch (reason) {
    const firstError = errorText(reason);
    await deps.storeText(document.id, []).catch(() => undefined);
    return { pagesWithText: 0, failedPages: 0, pagesSkipped: false, firstError };
  } finally {
    source?.close();
  }
}
