import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OcrSource } from './ocrKind';
import { canExtractText, extractDocumentText, type ExtractionDeps } from './textExtraction';

const PDF = { id: 7, mimeType: 'application/pdf', originalFilename: 'scan.pdf' };

/** A file of `pageCount` pages whose page n reads "page n" unless `render` says otherwise. */
function fakeDeps(pageCount: number, render?: (page: number) => Promise<Uint8Array>) {
  const stored: { id: number; pages: string[] }[] = [];
  const rendered: number[] = [];
  const source: OcrSource = {
    pageCount,
    renderPage: (page) => {
      rendered.push(page);
      return render ? render(page) : Promise.resolve(new Uint8Array([page % 256]));
    },
    close: vi.fn(),
  };
  const deps: ExtractionDeps = {
    readFile: async () => new Uint8Array([1, 2, 3]),
    openPages: async () => source,
    recognise: async (image) => `page ${image[0]}`,
    storeText: async (id, pages) => {
      stored.push({ id, pages });
    },
  };
  return { deps, stored, rendered, source };
}

afterEach(() => vi.useRealTimers());

describe('extractDocumentText', () => {
  it('reads pages 1 to 500 of a 600-page file and says the rest were skipped', async () => {
    const { deps, stored, rendered, source } = fakeDeps(600);
    const progress: [number, number][] = [];
    const report = await extractDocumentText(PDF, deps, (page, pages) => progress.push([page, pages]));
    expect(rendered).toHaveLength(500);
    expect(rendered.at(-1)).toBe(500);
    expect(stored).toHaveLength(1);
    expect(stored[0]?.pages).toHaveLength(500);
    expect(report).toEqual({ pagesWithText: 500, failedPages: 0, pagesSkipped: true, firstError: null });
    expect(progress.at(-1)).toEqual([500, 500]);
    expect(source.close).toHaveBeenCalled();
  });

  it('fails a page that never finishes drawing after 30 s and keeps the other pages', async () => {
    vi.useFakeTimers();
    const { deps, stored } = fakeDeps(3, (page) =>
      page === 2 ? new Promise<Uint8Array>(() => {}) : Promise.resolve(new Uint8Array([page])),
    );
    let report: Awaited<ReturnType<typeof extractDocumentText>> | null = null;
    void extractDocumentText(PDF, deps).then((value) => (report = value));
    await vi.advanceTimersByTimeAsync(29_999);
    expect(report).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(report).toEqual({
      pagesWithText: 2,
      failedPages: 1,
      pagesSkipped: false,
      firstError: 'Page rendering timed out after 30s.',
    });
    expect(stored).toEqual([{ id: 7, pages: ['page 1', '', 'page 3'] }]);
  });

  it('remembers the first of several page failures, including recognition errors', async () => {
    const { deps, stored } = fakeDeps(3);
    deps.recognise = async (image) => {
      if (image[0] === 1) throw { kind: 'internal', message: 'OCR decode failed: bad' };
      if (image[0] === 3) throw new Error('later');
      return 'middle';
    };
    const report = await extractDocumentText(PDF, deps);
    expect(report).toMatchObject({ pagesWithText: 1, failedPages: 2, firstError: 'OCR decode failed: bad' });
    expect(stored[0]?.pages).toEqual(['', 'middle', '']);
  });

  it.each([
    ['the file cannot be read', 'readFile', 'File error: gone'],
    ['the type cannot be drawn', 'openPages', "This file type can't be text-extracted."],
  ] as const)('stores an empty page list when %s', async (_, step, message) => {
    const { deps, stored } = fakeDeps(1);
    deps[step] = async () => {
      throw new Error(message);
    };
    const report = await extractDocumentText(PDF, deps);
    expect(stored).toEqual([{ id: 7, pages: [] }]);
    expect(report).toEqual({ pagesWithText: 0, failedPages: 0, pagesSkipped: false, firstError: message });
  });

  it('counts blank recognised pages as read but without text', async () => {
    const { deps } = fakeDeps(2);
    deps.recognise = async () => '  \n';
    expect(await extractDocumentText(PDF, deps)).toEqual({
      pagesWithText: 0,
      failedPages: 0,
      pagesSkipped: false,
      firstError: null,
    });
  });
});

it.each([
  ['application/pdf', 'blobs/a.vdb', true],
  ['image/tiff', 'blobs/a.vdb', true],
  ['image/webp', 'blobs/a.vdb', true],
  ['application/pdf', '', false],
  ['text/plain', 'blobs/a.vdb', false],
  [null, 'blobs/a.vdb', false],
])('canExtractText(%s, %j) is %s', (mimeType, fileBlobPath, expected) => {
  expect(canExtractText({ mimeType, fileBlobPath })).toBe(expected);
});
