import { describe, expect, it } from 'vitest';
import { ocrKind, ocrScale } from './ocrKind';

describe('ocrKind', () => {
  it.each([
    [{ mimeType: 'application/pdf' }, 'pdf'],
    [{ mimeType: 'image/JPEG', fileName: 'x.txt' }, 'image'],
    [{ mimeType: 'image/tiff' }, 'tiff'],
    [{ mimeType: 'image/heic', fileName: 'x.png' }, null],
    [{ mimeType: 'text/plain' }, null],
    [{ fileName: 'Scan.TIF' }, 'tiff'],
    [{ fileName: 'letter.2019.pdf' }, 'pdf'],
    [{ fileName: 'photo.webp' }, 'image'],
    [{ fileName: 'notes.docx' }, null],
    [{ fileName: 'README' }, null],
    [{ mimeType: '', fileName: 'a.gif' }, 'image'],
    [{}, null],
  ] as const)('%o is %s', (file, kind) => {
    expect(ocrKind(file)).toBe(kind);
  });
});

describe('ocrScale', () => {
  it.each([
    ['pdf', 612, 792, 2400 / 792], // letter page: longer side to 2400 px
    ['pdf', 792, 612, 2400 / 792], // landscape alike
    ['pdf', 200, 100, 4], // small page: at most 4 times
    ['pdf', 600, 600, 4],
    ['image', 4800, 3000, 0.5], // large photo shrunk
    ['image', 1000, 1400, 1], // never enlarged
    ['image', 0, 0, 1],
  ] as const)('%s %i×%i → %f', (kind, width, height, scale) => {
    expect(ocrScale(kind, width, height)).toBeCloseTo(scale, 10);
  });
});
