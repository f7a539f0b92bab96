import { expect, it } from 'vitest';
import { formatCents } from './money';

it.each([
  [0, '$0.00'],
  [5, '$0.05'],
  [123456, '$1,234.56'],
  [380_000, '$3,800.00'],
  [-5, '-$0.05'],
  [-123456789, '-$1,234,567.89'],
  // Beyond 2^53 cents as a bigint: no floating-point rounding on the way.
  [12345678901234567890n, '$123,456,789,012,345,678.90'],
  [1.5, '—'],
  [Number.NaN, '—'],
  [null, '—'],
])('%s cents read %j', (cents, expected) => {
  expect(formatCents(cents)).toBe(expected);
});

it('can leave out zero cents, never non-zero ones', () => {
  expect(formatCents(380_000, { trimZeroCents: true })).toBe('$3,800');
  expect(formatCents(380_001, { trimZeroCents: true })).toBe('$3,800.01');
});
