// The GI Bill housing estimate for one school term: the monthly housing
// allowance paid in full for every calendar month the term covers entirely
// and by day for the months it only partly covers.

import { parseDateKey } from './dates';

export const ZIP_FIRST = "Enter the school's 5-digit ZIP above first.";
export const DATES_MISSING = 'Enter the term start and end dates.';
export const START_AFTER_END = 'The term start must be before its end.';

/** Why an estimate cannot be made yet, checked in the order the user fills the form; null when it can. */
export function termInputProblem(zip: string, start: string, end: string): string | null {
  if (!/^\d{5}$/.test(zip)) return ZIP_FIRST;
  if (start === '' || end === '') return DATES_MISSING;
  // Date inputs give YYYY-MM-DD, so text order is date order.
  if (start > end) return START_AFTER_END;
  return null;
}

/** The GI Bill share of a full allowance: whole cents, halves away from zero. */
export function giBillMonthlyCents(fullMonthlyCents: number, percent: number): number {
  return Math.round((fullMonthlyCents * percent) / 100);
}

export interface TermEstimate {
  totalCents: number;
  fullMonths: number;
  proratedMonths: number;
}

// Day numbers counted in UTC so a clock change inside a month never makes a day 23 hours long.
const dayNumber = (year: number, month: number, day: number) => Date.UTC(year, month, day) / 86_400_000;
const daysInMonth = (year: number, month: number) => new Date(Date.UTC(year, month + 1, 0)).getUTCDate();

/**
 * The term's total, month by month from the start's month to the end's, both
 * days inclusive. Null when either date is not a real day or the term runs backwards.
 */
export function termEstimate(start: string, end: string, monthlyCents: number): TermEstimate | null {
  const from = parseDateKey(start);
  const to = parseDateKey(end);
  if (from === null || to === null || from > to) return null;
  const first = dayNumber(from.getFullYear(), from.getMonth(), from.getDate());
  const last = dayNumber(to.getFullYear(), to.getMonth(), to.getDate());
  const estimate: TermEstimate = { totalCents: 0, fullMonths: 0, proratedMonths: 0 };
  for (let year = from.getFullYear(), month = from.getMonth(); dayNumber(year, month, 1) <= last; ) {
    const length = daysInMonth(year, month);
    const monthStart = dayNumber(year, month, 1);
    const covered = Math.min(last, monthStart + length - 1) - Math.max(first, monthStart) + 1;
    if (covered === length) {
      estimate.fullMonths += 1;
      estimate.totalCents += monthlyCents;
    } else {
      estimate.proratedMonths += 1;
      estimate.totalCents += Math.round((monthlyCents * covered) / length);
    }
    month += 1;
    if (month === 12) [year, month] = [year + 1, 0];
  }
  return estimate;
}
