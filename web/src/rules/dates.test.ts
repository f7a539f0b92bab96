import { describe, expect, it } from 'vitest';
import { daysFromToday, firstOfMonthKey, formatDate, formatDateTime, parseDateKey, readDate, todayKey } from './dates';

// The test run is pinned to New York (vite.config.ts), west of Greenwich,
// where reading a calendar date as UTC midnight would show the day before.
const en = { locale: 'en-US' };

describe('date texts', () => {
  it.each([
    ['2025-03-04', 'Mar 4, 2025'],
    ['2024-12-31', 'Dec 31, 2024'],
    ['2024-02-29', 'Feb 29, 2024'],
    [' 2024-01-01 ', 'Jan 1, 2024'],
  ])('calendar date %j reads %j on the same day', (value, expected) => {
    expect(formatDate(value, en)).toBe(expected);
  });

  it.each(['2025-02-30', '2025-13-01', 'soon', '', '3', '04/03/2025'])('unreadable %j is shown unchanged', (value) => {
    expect(formatDate(value, en)).toBe(value);
    expect(formatDateTime(value, en)).toBe(value);
  });

  it('an instant shows the local date and time, minutes with two digits', () => {
    // 01:05 UTC on 5 March is the evening of 4 March in New York.
    expect(formatDate('2025-03-05T01:05:00Z', en)).toBe('Mar 4, 2025');
    // ICU versions differ in the kind of space before AM/PM.
    const plain = (text: string) => text.replace(/\s/g, ' ');
    expect(plain(formatDateTime('2025-03-05T01:05:00.000Z', en))).toBe('Mar 4, 2025, 8:05 PM');
    expect(plain(formatDateTime('2025-03-05T01:05:00Z', { ...en, timeZone: 'UTC' }))).toBe('Mar 5, 2025, 1:05 AM');
  });

  it('null and undefined show as nothing', () => {
    expect([formatDate(null), formatDateTime(undefined)]).toEqual(['', '']);
  });
});

describe('calendar arithmetic', () => {
  it('counts calendar days, not 24-hour periods, across a clock change', () => {
    // Late evening before the spring-forward night, to noon two days later: 2 days, though fewer than 48 hours.
    const now = new Date(2025, 2, 8, 23, 30);
    expect(daysFromToday('2025-03-10', now)).toBe(2);
    expect(daysFromToday('2025-03-08', now)).toBe(0);
    expect(daysFromToday('2025-03-07', now)).toBe(-1);
    // An instant counts by its local date: 03:00 UTC on 9 March is still 8 March here.
    expect(daysFromToday('2025-03-09T03:00:00Z', now)).toBe(0);
    expect(daysFromToday('not a date', now)).toBeNull();
  });

  it('today and the first of the month are local', () => {
    const lateEvening = new Date(2025, 0, 31, 23, 59);
    expect(todayKey(lateEvening)).toBe('2025-01-31');
    expect(firstOfMonthKey(lateEvening)).toBe('2025-01-01');
  });

  it('parses only real days', () => {
    expect(parseDateKey('2023-02-29')).toBeNull();
    expect(parseDateKey('2024-02-29')?.getDate()).toBe(29);
    expect(readDate('March 3')).toBeNull();
  });
});
