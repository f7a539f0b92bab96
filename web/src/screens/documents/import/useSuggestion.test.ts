// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useSuggestion } from './useSuggestion';

// Each file's recognised text arrives when the test says so, in any order.
const ocr = vi.hoisted(() => ({ pending: new Map<string, (text: string) => void>(), fail: new Set<string>() }));
vi.mock('../../../bridge/commands', () => ({
  call: async (name: string, args: { srcPath?: string; image?: number[] }) => {
    if (name === 'read_source_preview') {
      if (ocr.fail.has(args.srcPath!)) throw new Error('Couldn\'t read file: gone');
      return new TextEncoder().encode(args.srcPath);
    }
    const path = new TextDecoder().decode(new Uint8Array(args.image!));
    return new Promise((resolve) => ocr.pending.set(path, resolve));
  },
}));
vi.mock('../../../bridge/ocrImages', async (original) => ({
  ...(await original<typeof import('../../../bridge/ocrImages')>()),
  openOcrSource: async (bytes: Uint8Array) => ({ pageCount: 1, renderPage: async () => bytes, close: () => {} }),
}));

afterEach(cleanup);

async function settle() {
  await act(async () => {
    for (let i = 0; i < 5; i += 1) await Promise.resolve();
  });
}

describe('the suggestion of one file', () => {
  it('never shows the suggestion of the file before, however late it arrives', async () => {
    const { result, rerender } = renderHook(({ path }) => useSuggestion(path), { initialProps: { path: '/one.pdf' } });
    await settle();
    rerender({ path: '/two.png' });
    await settle();
    act(() => ocr.pending.get('/one.pdf')!('RATING DECISION June 3, 2019'));
    await settle();
    expect(result.current).toBeNull();
    act(() => ocr.pending.get('/two.png')!('Buddy statement'));
    await settle();
    expect(result.current).toEqual({ category: 'Buddy/Lay Statements', date: null });
  });

  it('gives none for other types and for any failure', async () => {
    ocr.fail.add('/missing.pdf');
    for (const path of ['/notes.docx', '/missing.pdf']) {
      const { result } = renderHook(() => useSuggestion(path));
      await settle();
      expect(result.current).toBeNull();
    }
    expect(ocr.pending.has('/notes.docx')).toBe(false);
  });
});
