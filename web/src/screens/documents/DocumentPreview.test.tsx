// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { DocumentRecord } from '../../rules/records';
import { DocumentPreview } from './DocumentPreview';

const backEnd = vi.hoisted(() => ({ reads: 0, drawn: 0 }));
vi.mock('../../bridge/commands', () => ({
  call: async (name: string) => {
    if (name === 'read_document_blob') backEnd.reads += 1;
    return new Uint8Array([1, 2, 3]);
  },
}));
// A PDF whose first page never finishes drawing (a page holding one enormous image).
vi.mock('../../bridge/pdf', () => ({
  drawStoredPdf: (_id: number, _count: number, _width: number, _take: unknown, _wanted: unknown, limit: <T>(step: Promise<T>) => Promise<T>) => {
    backEnd.drawn += 1;
    return limit(new Promise(() => undefined));
  },
}));

beforeEach(() => {
  backEnd.reads = 0;
  backEnd.drawn = 0;
  vi.useFakeTimers();
  URL.createObjectURL = () => 'blob:preview';
  URL.revokeObjectURL = () => undefined;
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const GB4 = 4 * 1024 ** 3;
const doc = (mimeType: string, fileSize: number) =>
  ({ id: 3, title: 'Scan', fileBlobPath: 'blobs/x.vdb', mimeType, fileSize, originalFilename: 'scan' }) as DocumentRecord;

it.each(['application/pdf', 'image/png'])('a 4 GB %s is never read: the drawer says why there is no preview', (mime) => {
  render(<DocumentPreview document={doc(mime, GB4)} />);
  expect(screen.getByText('Preview unavailable')).toBeTruthy();
  expect(screen.getByText(/too large to preview \(4096\.0 MB; the limit is 50\.0 MB\)/)).toBeTruthy();
  expect(backEnd.reads + backEnd.drawn).toBe(0);
});

it.each([
  ['a PDF page that never finishes drawing', 'application/pdf'],
  // jsdom never loads an image: it stands for one too large to decode.
  ['an image that never finishes decoding', 'image/png'],
])('%s ends in "Preview unavailable" after the time a page gets for text reading', async (_, mime) => {
  render(<DocumentPreview document={doc(mime, 2_000_000)} />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(29_000);
  });
  expect(screen.queryByText('Preview unavailable')).toBeNull();
  await act(async () => {
    await vi.advanceTimersByTimeAsync(1_500);
  });
  expect(screen.getByText('Preview unavailable')).toBeTruthy();
  expect(screen.getByText('Page rendering timed out after 30s.')).toBeTruthy();
});
