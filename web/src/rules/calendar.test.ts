import { describe, expect, it } from 'vitest';
import {
  addMonths,
  countByDay,
  dayTooltip,
  monthGrid,
  monthLabel,
  monthMaximum,
  tintOpacity,
  weekDays,
  weekRangeLabel,
  weekStart,
} from './calendar';

describe('week range labels', () => {
  it.each([
    ['within one month', new Date(2025, 2, 2), 'March 2–8, 2025'],
    ['across two months', new Date(2025, 2, 30), 'March 30 – April 5, 2025'],
    ['across December and January', new Date(2025, 11, 28), 'December 28, 2025 – January 3, 2026'],
  ])('%s', (_, start, label) => {
    expect(weekRangeLabel(start, 'en-US')).toBe(label);
  });

  it('a week starts on the Sunday before, even across a year end', () => {
    expect(weekStart(new Date(2026, 0, 2, 15, 0))).toEqual(new Date(2025, 11, 28));
    expect(weekStart(new Date(2025, 2, 2))).toEqual(new Date(2025, 2, 2));
    expect(weekDays(new Date(2025, 11, 28))).toEqual([
      '2025-12-28', '2025-12-29', '2025-12-30', '2025-12-31', '2026-01-01', '2026-01-02', '2026-01-03',
    ]);
  });
});

describe('month grid', () => {
  it('starts on Sunday and pads the first and last weeks', () => {
    // March 2025 begins on a Saturday and spans six weeks.
    const weeks = monthGrid({ year: 2025, month: 2 });
    expect(weeks).toHaveLength(6);
    expect(weeks[0]).toEqual([null, null, null, null, null, null, '2025-03-01']);
    expect(weeks[5]).toEqual(['2025-03-30', '2025-03-31', null, null, null, null, null]);
    expect(weeks.every((week) => week.length === 7)).toBe(true);
  });

  it('steps across years and names the month', () => {
    expect(addMonths({ year: 2025, month: 11 }, 1)).toEqual({ year: 2026, month: 0 });
    expect(addMonths({ year: 2025, month: 0 }, -1)).toEqual({ year: 2024, month: 11 });
    expect(monthLabel({ year: 2025, month: 2 }, 'en-US')).toBe('March 2025');
  });
});

describe('calendar tints', () => {
  it('a day of 3 entries and a day of 1 tint at 1.0 and 0.5', () => {
    const counts = countByDay(['2025-03-04', '2025-03-04', '2025-03-04', '2025-03-09', '2025-04-01']);
    const max = monthMaximum(counts, { year: 2025, month: 2 });
    expect(max).toBe(3);
    expect(tintOpacity(counts.get('2025-03-04')!, max)).toBeCloseTo(1.0);
    expect(tintOpacity(counts.get('2025-03-09')!, max)).toBeCloseTo(0.5);
    expect(tintOpacity(0, max)).toBe(0);
    // Another month's busy days do not fade this one's.
    expect(monthMaximum(counts, { year: 2025, month: 3 })).toBe(1);
  });

  it('tooltips say the date and the count with the right word', () => {
    expect(dayTooltip('2025-03-04', 1, 'entry', 'entries', 'en-US')).toBe('Mar 4, 2025: 1 entry');
    expect(dayTooltip('2025-03-04', 3, 'entry', 'entries', 'en-US')).toBe('Mar 4, 2025: 3 entries');
  });
});
