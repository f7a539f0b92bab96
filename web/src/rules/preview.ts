// What the drawer and the featured tiles can show of a stored document,
// decided from its record before a byte of it is read: a 4 GB file is never
// decrypted into memory only to say it cannot be shown.
import { sizeText } from './fileSize';
import type { DocumentRecord } from './records';

/** The largest file decrypted for showing: the same bound as a file previewed before import. */
export const PREVIEW_MAX_BYTES = 52_428_800;

export type PreviewPlan =
  | { kind: 'pdf' }
  | { kind: 'image' }
  /** Nothing to draw, and nothing wrong: no file, or a type that is not drawn. */
  | { kind: 'note'; note: string }
  | { kind: 'unavailable'; reason: string };

export function tooLargeReason(bytes: number): string {
  return `This file is too large to preview (${sizeText(bytes)}; the limit is ${sizeText(PREVIEW_MAX_BYTES)}). Use Export copy to open it.`;
}

export function previewPlan(document: Pick<DocumentRecord, 'fileBlobPath' | 'mimeType' | 'fileSize'>): PreviewPlan {
  if (document.fileBlobPath === '') return { kind: 'note', note: 'No file attached' };
  const mime = document.mimeType ?? '';
  const kind = mime === 'application/pdf' ? 'pdf' : mime.startsWith('image/') ? 'image' : null;
  if (kind === null) return { kind: 'note', note: 'No preview for this file type — use Export to view' };
  if (document.fileSize !== null && document.fileSize > PREVIEW_MAX_BYTES) {
    return { kind: 'unavailable', reason: tooLargeReason(document.fileSize) };
  }
  return { kind };
}
