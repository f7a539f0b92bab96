import { expect, it } from 'vitest';
import { MAX_PIECE, speechPieces } from './readAloud';

const words = (n: number) => 'word '.repeat(n).trim(); // 5 characters a word with its space

it.each([
  ['short text stays whole', '  Hello there.  ', ['Hello there.']],
  ['empty text gives nothing', '   ', []],
  ['exactly the limit stays whole', 'a'.repeat(MAX_PIECE), ['a'.repeat(MAX_PIECE)]],
  [
    'cuts after the last sentence end at least 500 characters in',
    `${'a'.repeat(600)}. ${'b'.repeat(300)}. ${'c'.repeat(700)}`,
    [`${'a'.repeat(600)}. ${'b'.repeat(300)}.`, 'c'.repeat(700)],
  ],
  [
    'a sentence end before 500 characters is ignored for the last space',
    `${'a'.repeat(100)}. ${words(300)}`,
    [`${'a'.repeat(100)}. ${words(279)}`, words(21)],
  ],
  ['one unbroken run is cut at the limit', 'x'.repeat(3100), ['x'.repeat(1500), 'x'.repeat(1500), 'x'.repeat(100)]],
])('%s', (_, text, expected) => {
  const pieces = speechPieces(text);
  expect(pieces).toEqual(expected);
  for (const piece of pieces) expect(piece.length).toBeLessThanOrEqual(MAX_PIECE);
});
