import { expect, it } from 'vitest';
import { amountToCents, centsToAmount, formatCents } from './money';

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

it.each([
  [81284, '812.84'],
  [5, '0.05'],
  [100000, '1000.00'],
])('%i cents fill a field as %j', (cents, text) => {
  expect(centsToAmount(cents)).toBe(text);
  expect(amountToCents(text)).toBe(cents);
});

it.each([
  ['900', 90000],
  ['12.5', 1250],
  ['.5', 50],
  ['7.', 700],
  ['812.845', 81285],
  ['812.844', 81284],
  [' 1.99 ', 199],
  ['', null],
  ['.', null],
  ['1.2.3', null],
  ['-5', null],
  ['1e3', null],
  ['$10', null],
])('typed amount %j is %j cents', (text, cents) => {
  expect(amountToCents(text)).toBe(cents);
});
