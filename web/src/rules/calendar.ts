// Month and week calendars as the journal panel and the appointments card
// draw them: weeks start on Sunday, days are local calendar days.
import { formatDate, plural, toDateKey } from './dates';

export const WEEKDAY_INITIALS = ['S', 'M', 'T', 'W', 'T', 'F', 'S'] as const;

/** A month of the calendar: its year and its month (0 = January). */
export interface MonthRef {
  year: number;
  month: number;
}

export function monthOf(date: Date): MonthRef {
  return { year: date.getFullYear(), month: date.getMonth() };
}

/** The month `step` months before (negative) or after `ref`. */
export function addMonths(ref: MonthRef, step: number): MonthRef {
  const date = new Date(ref.year, ref.month + step, 1);
  return monthOf(date);
}

/** "March 2025". */
export function monthLabel(ref: MonthRef, locale?: string): string {
  return new Date(ref.year, ref.month, 1).toLocaleDateString(locale, { month: 'long', year: 'numeric' });
}

/**
 * The month as whole weeks, Sunday first: each week has seven cells, the
 * days of the month as YYYY-MM-DD and null for the blanks around them.
 */
export function monthGrid(ref: MonthRef): (string | null)[][] {
  const first = new Date(ref.year, ref.month, 1);
  const days = new Date(ref.year, ref.month + 1, 0).getDate();
  const cells: (string | null)[] = Array.from({ length: first.getDay() }, () => null);
  for (let day = 1; day <= days; day++) cells.push(toDateKey(new Date(ref.year, ref.month, day)));
  while (cells.length % 7 !== 0) cells.push(null);
  const weeks: (string | null)[][] = [];
  for (let i = 0; i < cells.length; i += 7) weeks.push(cells.slice(i, i + 7));
  return weeks;
}

/** Local midnight of the Sunday that starts the week holding `date`. */
export function weekStart(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() - date.getDay());
}

/** The seven days of the week starting at `start`, as YYYY-MM-DD. */
export function weekDays(start: Date): string[] {
  return Array.from({ length: 7 }, (_, i) =>
    toDateKey(new Date(start.getFullYear(), start.getMonth(), start.getDate() + i)),
  );
}

/**
 * The label of a week in full month names: "March 2–8, 2025" inside one
 * month, "March 30 – April 5, 2025" across two, and both years written out
 * when the week runs into a new year.
 */
export function weekRangeLabel(start: Date, locale?: string): string {
  const end = new Date(start.getFullYear(), start.getMonth(), start.getDate() + 6);
  const month = (date: Date) => date.toLocaleDateString(locale, { month: 'long' });
  if (start.getFullYear() !== end.getFullYear()) {
    const full = (date: Date) => `${month(date)} ${date.getDate()}, ${date.getFullYear()}`;
    return `${full(start)} – ${full(end)}`;
  }
  if (start.getMonth() === end.getMonth()) {
    return `${month(start)} ${start.getDate()}–${end.getDate()}, ${end.getFullYear()}`;
  }
  return `${month(start)} ${start.getDate()} – ${month(end)} ${end.getDate()}, ${end.getFullYear()}`;
}

/** How many items fall on each day, from their YYYY-MM-DD keys. */
export function countByDay(keys: Iterable<string>): Map<string, number> {
  const counts = new Map<string, number>();
  for (const key of keys) counts.set(key, (counts.get(key) ?? 0) + 1);
  return counts;
}

/** The largest count among the days of one month; 0 when it has none. */
export function monthMaximum(counts: ReadonlyMap<string, number>, ref: MonthRef): number {
  const prefix = toDateKey(new Date(ref.year, ref.month, 1)).slice(0, 8);
  let max = 0;
  for (const [key, count] of counts) if (key.startsWith(prefix) && count > max) max = count;
  return max;
}

/**
 * Opacity of a day's tint: 0.25 for the faintest, 1 for the busiest day of
 * the month, so even one entry is visible.
 */
export function tintOpacity(count: number, monthMax: number): number {
  if (count <= 0 || monthMax <= 0) return 0;
  return 0.25 + (0.75 * count) / monthMax;
}

/** "Mar 4, 2025: 2 entries". */
export function dayTooltip(dayKey: string, count: number, one: string, many: string, locale?: string): string {
  return `${formatDate(dayKey, locale === undefined ? {} : { locale })}: ${plural(count, one, many)}`;
}
