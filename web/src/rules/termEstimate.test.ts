import { describe, expect, it } from 'vitest';
import { DATES_MISSING, START_AFTER_END, ZIP_FIRST, giBillMonthlyCents, termEstimate, termInputProblem } from './termEstimate';

describe('termEstimate', () => {
  it.each([
    // A spring term: January from the 15th is 17 of 31 days, February and March whole.
    ['2026-01-15', '2026-03-31', 100_000, { fullMonths: 2, proratedMonths: 1, totalCents: 200_000 + Math.round((100_000 * 17) / 31) }],
    ['2026-02-01', '2026-02-28', 300_000, { fullMonths: 1, proratedMonths: 0, totalCents: 300_000 }],
    // One day, and a term inside one month: both prorated.
    ['2026-03-10', '2026-03-10', 310_000, { fullMonths: 0, proratedMonths: 1, totalCents: 10_000 }],
    ['2026-03-01', '2026-03-30', 310_000, { fullMonths: 0, proratedMonths: 1, totalCents: 300_000 }],
    // Leap February is whole; across a year end (and the March clock change in this zone).
    ['2028-02-01', '2028-02-29', 100_000, { fullMonths: 1, proratedMonths: 0, totalCents: 100_000 }],
    ['2025-12-16', '2026-01-15', 310_000, { fullMonths: 0, proratedMonths: 2, totalCents: 160_000 + 150_000 }],
    ['2026-03-01', '2026-11-30', 100_000, { fullMonths: 9, proratedMonths: 0, totalCents: 900_000 }],
  ])('%s to %s at %i cents', (start, end, monthly, expected) => {
    expect(termEstimate(start, end, monthly)).toEqual(expected);
  });

  it('refuses dates that name no day or run backwards', () => {
    expect(termEstimate('2026-02-30', '2026-03-31', 100)).toBeNull();
    expect(termEstimate('2026-04-01', '2026-03-31', 100)).toBeNull();
  });
});

describe('termInputProblem checks the ZIP, then both dates, then their order', () => {
  it.each([
    ['1234', '', '', ZIP_FIRST],
    ['', '2026-01-01', '2026-02-01', ZIP_FIRST],
    ['99950', '', '2026-02-01', DATES_MISSING],
    ['99950', '2026-01-01', '', DATES_MISSING],
    ['99950', '2026-03-01', '2026-02-01', START_AFTER_END],
    ['99950', '2026-02-01', '2026-02-01', null],
  ])('zip %j, %j to %j', (zip, start, end, expected) => {
    expect(termInputProblem(zip, start, end)).toBe(expected);
  });
});

it('takes the GI Bill percentage of the allowance in whole cents', () => {
  expect(giBillMonthlyCents(286_800, 100)).toBe(286_800);
  expect(giBillMonthlyCents(286_800, 70)).toBe(200_760);
  expect(giBillMonthlyCents(286_805, 50)).toBe(143_403);
});
