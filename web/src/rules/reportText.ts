// Words of the journal PDF and the appointment packet that depend on data.
import { isolate } from './bidi';
import type { SymptomEntry } from './records';

/** The footer's generation date: year, short month, day ("2026 Jan 15"). */
export function footerDate(date: Date, locale = 'en-US'): string {
  return `${date.getFullYear()} ${date.toLocaleDateString(locale, { month: 'short' })} ${date.getDate()}`;
}

/** The cover's date range: "All entries", or the ends with "Beginning" and "Present" for open ones. */
export function dateRangeText(from: string, to: string): string {
  if (from === '' && to === '') return 'All entries';
  return `${from === '' ? 'Beginning' : from} – ${to === '' ? 'Present' : to}`;
}

/**
 * The right-hand side of an entry's heading: the condition (unless left out),
 * the severity when rated and the duration when set.
 */
export function entryDetails(
  entry: Pick<SymptomEntry, 'condition' | 'severity' | 'durationHours'>,
  withCondition: boolean,
): string {
  const parts: string[] = [];
  const condition = entry.condition?.trim();
  if (withCondition) parts.push(condition ? isolate(condition) : 'No condition specified');
  if (entry.severity !== null) parts.push(`Severity ${entry.severity}/10`);
  if (entry.durationHours !== null) parts.push(`${entry.durationHours} hr`);
  return parts.join(' · ');
}

/** Entries in the order of the printed record: by entry date, then by when they were written. */
export function chronological<T extends Pick<SymptomEntry, 'entryDate' | 'createdAt'>>(entries: readonly T[]): T[] {
  return [...entries].sort((a, b) => a.entryDate.localeCompare(b.entryDate) || a.createdAt.localeCompare(b.createdAt));
}
