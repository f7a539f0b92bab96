import { describe, expect, it } from 'vitest';
import { fitOf, lineCut, type CharBox } from './paginate';

describe('where a block goes', () => {
  it.each`
    height    | room   | page   | moved    | fit
    ${100}    | ${300} | ${600} | ${false} | ${'here'}
    ${300.3}  | ${300} | ${600} | ${false} | ${'here'}
    ${400}    | ${300} | ${600} | ${false} | ${'next-page'}
    ${600}    | ${300} | ${600} | ${false} | ${'next-page'}
    ${400}    | ${300} | ${600} | ${true}  | ${'cut'}
    ${601}    | ${300} | ${600} | ${false} | ${'cut'}
    ${700}    | ${600} | ${600} | ${false} | ${'cut'}
    ${580}    | ${560} | ${600} | ${false} | ${'next-page'}
    ${48_000} | ${20}  | ${600} | ${false} | ${'cut'}
    ${48_000} | ${600} | ${600} | ${false} | ${'cut'}
  `('a block of $height with $room of $page left (moved $moved): $fit', ({ height, room, page, moved, fit }) => {
    expect(fitOf(height, room, page, moved)).toBe(fit);
  });
});

/**
 * Characters laid out in lines of 20 px: each string is one line, "_" a
 * collapsed space that draws nothing.
 */
function laidOut(lines: string[]): { count: number; boxOf: (i: number) => CharBox; lineOf: number[] } {
  const boxes: CharBox[] = [];
  const lineOf: number[] = [];
  lines.forEach((line, n) => {
    for (const ch of line) {
      boxes.push(ch === '_' ? null : { top: n * 20, bottom: n * 20 + 20 });
      lineOf.push(n);
    }
  });
  return { count: boxes.length, boxOf: (i) => boxes[i] ?? null, lineOf };
}

describe('cutting a block between its lines', () => {
  it.each`
    lines                                | limit    | linesBefore
    ${['abc', 'def', 'ghi']}             | ${60}    | ${3}
    ${['abc', 'def', 'ghi']}             | ${45}    | ${2}
    ${['abc', 'def', 'ghi']}             | ${40}    | ${2}
    ${['abc', 'def', 'ghi']}             | ${10}    | ${0}
    ${['ab_', 'cd_', '_ef']}             | ${41}    | ${2}
    ${['ab_', '___', 'ef']}              | ${41}    | ${2}
    ${['a', 'b', 'c', 'd', 'e', 'f']}    | ${101}   | ${5}
  `('$lines with the page ending at $limit keeps $linesBefore lines', ({ lines, limit, linesBefore }) => {
    const text = laidOut(lines);
    const cut = lineCut(text.count, text.boxOf, limit);
    // Every drawn character of the kept lines is before the cut, every one of the others after it.
    for (let i = 0; i < text.count; i += 1) {
      if (text.boxOf(i) === null) continue;
      expect(i < cut, `character ${i}`).toBe((text.lineOf[i] as number) < linesBefore);
    }
  });

  it('cuts a 2,500-line block page by page without losing a line', () => {
    const lines = Array.from({ length: 2500 }, (_, n) => `line${n}`);
    const text = laidOut(lines);
    const page = 600;
    let start = 0;
    let top = 0;
    let pages = 0;
    while (start < text.count) {
      const rest = (i: number) => {
        const box = text.boxOf(start + i);
        return box && { top: box.top - top, bottom: box.bottom - top };
      };
      const cut = lineCut(text.count - start, rest, page);
      expect(cut).toBeGreaterThan(0);
      top = (text.boxOf(start + cut) ?? { top: Infinity }).top;
      start += cut;
      pages += 1;
    }
    expect(pages).toBe(Math.ceil(2500 / 30));
  });
});
