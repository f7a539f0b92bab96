// Short texts that explain a figure or name what a control acts on, kept in
// one table so the same idea reads the same on every screen.

import { plural } from './dates';

/** The journal badge's tooltip: what the number counts. */
export function journalEntriesThisMonth(count: number): string {
  return `${plural(count, 'journal entry', 'journal entries')} this month`;
}

/** The combined rating before the VA rounds it to the nearest 10. */
export function beforeRounding(exact: number): string {
  return `${exact} % before rounding`;
}

/** How long a record request has been open. */
export function daysWaiting(days: number): string {
  return `${plural(Math.max(0, days), 'day')} waiting`;
}

export const WORDS = {
  clearFilter: 'Clear filter',
  clearSelection: 'Clear selection',
  smcK: 'SMC-K is an extra monthly amount for the loss, or loss of use, of certain body parts or functions. Count the SMC-K awards on your letter.',
} as const;

/** What the header search looks through, said in full where its placeholder has no room. */
export const SEARCH_SCOPE = 'Search document titles, tags, dates and the text inside the pages';

/**
 * Shown in turn in the empty header search, as examples of what can be found.
 * Each fits the field in one line at 1280 px beside all the header's buttons.
 */
export const SEARCH_PLACEHOLDERS = [
  'Search documents…',
  'Try “DD-214”',
  'Try “C&P exam”',
  'Try “October 2024”',
  'Try “nexus letter”',
  'Try “back pain”',
  'Try “award letter”',
] as const;
