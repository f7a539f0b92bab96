import { expect, it } from 'vitest';
import { moveHighlight, searchNote } from './headerSearch';

const base = { text: ' knee ', pending: false, failure: null, shown: 0, total: 0 };

it.each([
  [{ pending: true, shown: 8, total: 20 }, 'Searching…'],
  [{}, 'No documents match “\u2068knee\u2069”.'],
  [{ shown: 8, total: 20 }, 'Showing 8 of 20. Keep typing to narrow it down.'],
  [{ shown: 8, total: 8 }, null],
  [{ failure: { kind: 'locked', message: 'The vault is locked.' } }, 'The vault is locked.'],
])('searchNote %j', (change, note) => expect(searchNote({ ...base, ...change })).toBe(note));

it.each([
  [-1, 1, 3, 0],
  [-1, -1, 3, 2],
  [2, 1, 3, 0],
  [0, -1, 3, 2],
  [1, 1, 3, 2],
  [0, 1, 0, -1],
] as const)('moveHighlight(%i, %i, %i) is %i', (current, step, count, next) =>
  expect(moveHighlight(current, step, count)).toBe(next),
);
