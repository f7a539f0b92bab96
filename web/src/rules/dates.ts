// Dates as the interface shows and compares them.
//
// Two kinds of values arrive from the back end: calendar dates (YYYY-MM-DD,
// chosen by the user, with no time zone) and instants (ISO 8601 in UTC).
// A calendar date must never be read as UTC midnight: west of Greenwich that
// would show the day before. Anything that is not readable is shown as it
// came, so a hand-typed or damaged value is still visible to the user.

const DATE_KEY = /^(\d{4})-(\d{2})-(\d{2})$/;

export interface FormatOptions {
  /** BCP 47 locale; the user's own when absent. */
  locale?: string;
  /** IANA time zone for instants; the computer's own when absent. */
  timeZone?: string;
}

/** A YYYY-MM-DD text as local midnight of that day, or null if it names no real day. */
export function parseDateKey(text: string): Date | null {
  const match = DATE_KEY.exec(text);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(year, month - 1, day);
  // Date rolls 2025-02-30 over into March; such a text is not a date.
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return date;
}

/** The local calendar date of an instant, as YYYY-MM-DD. */
export function toDateKey(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${String(date.getFullYear()).padStart(4, '0')}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Today's local date as YYYY-MM-DD. */
export function todayKey(now: Date = new Date()): string {
  return toDateKey(now);
}

/** The first day of the current local month as YYYY-MM-DD. */
export function firstOfMonthKey(now: Date = new Date()): string {
  return `${toDateKey(now).slice(0, 8)}01`;
}

/** A calendar date or an instant, or null when the text is neither. */
export function readDate(value: string): Date | null {
  const trimmed = value.trim();
  if (DATE_KEY.test(trimmed)) return parseDateKey(trimmed);
  // Only texts that look like ISO dates with a time: Date.parse would also
  // accept "3" or "March" in some engines and invent a year for them.
  if (!/^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}/.test(trimmed)) return null;
  const ms = Date.parse(trimmed);
  return Number.isNaN(ms) ? null : new Date(ms);
}

/** Whole calendar days from `from` to `to` (negative when `to` is earlier), ignoring clock changes. */
export function calendarDaysBetween(from: Date, to: Date): number {
  const a = Date.UTC(from.getFullYear(), from.getMonth(), from.getDate());
  const b = Date.UTC(to.getFullYear(), to.getMonth(), to.getDate());
  return Math.round((b - a) / 86_400_000);
}

/** Days from today to a date or instant (its local date); null when unreadable. */
export function daysFromToday(value: string, now: Date = new Date()): number | null {
  const date = readDate(value);
  return date === null ? null : calendarDaysBetween(now, date);
}

// Building a locale formatter costs far more than using one (toLocaleDateString
// builds a new one on every call), and a long list formats thousands of dates.
const formatters = new Map<string, Intl.DateTimeFormat>();

function formatter(locale: string | undefined, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = JSON.stringify([locale ?? null, options]);
  let found = formatters.get(key);
  if (found === undefined) {
    found = new Intl.DateTimeFormat(locale, options);
    formatters.set(key, found);
  }
  return found;
}

/** Medium date in the user's locale ("Mar 4, 2025"); unreadable values unchanged. */
export function formatDate(value: string | null | undefined, options: FormatOptions = {}): string {
  if (value === null || value === undefined) return '';
  const date = readDate(value);
  if (date === null) return value;
  const dateOnly = DATE_KEY.test(value.trim());
  return formatter(options.locale, {
    year: 'numeric',
    month: 'short',
    day: 'numeric',
    // A calendar date is already local; only instants move between zones.
    ...(options.timeZone !== undefined && !dateOnly ? { timeZone: options.timeZone } : {}),
  }).format(date);
}

/** Medium date with hour and two-digit minutes; unreadable values unchanged. */
export function formatDateTime(value: string | null | undefined, options: FormatOptions = {}): string {
  if (value === null || value === undefined) return '';
  const date = readDate(value);
  if (date === null) return value;
  return formatter(options.locale, {
    year: 'numeric',
    month: 'short',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
    ...(options.timeZone !== undefined ? { timeZone: options.timeZone } : {}),
  }).format(date);
}

/** "1 day", "3 days": the count followed by the word, singular for exactly one. */
export function plural(count: number, one: string, many = `${one}s`): string {
  return `${count} ${count === 1 ? one : many}`;
}
