import { describe, expect, it } from 'vitest';
import { chronological, dateRangeText, entryDetails, footerDate } from './reportText';

describe('report texts', () => {
  it.each([
    ['', '', 'All entries'],
    ['2025-01-01', '', '2025-01-01 – Present'],
    ['', '2025-02-01', 'Beginning – 2025-02-01'],
    ['2025-01-01', '2025-02-01', '2025-01-01 – 2025-02-01'],
  ])('range from %j to %j reads %j', (from, to, text) => {
    expect(dateRangeText(from, to)).toBe(text);
  });

  it.each([
    [{ condition: 'Tinnitus', severity: 6, durationHours: 1.5 }, true, '\u2068Tinnitus\u2069 · Severity 6/10 · 1.5 hr'],
    [{ condition: null, severity: null, durationHours: null }, true, 'No condition specified'],
    [{ condition: 'Tinnitus', severity: null, durationHours: 2 }, true, '\u2068Tinnitus\u2069 · 2 hr'],
    [{ condition: 'Tinnitus', severity: 3, durationHours: null }, false, 'Severity 3/10'],
  ])('entry details of %j', (entry, withCondition, text) => {
    expect(entryDetails(entry, withCondition)).toBe(text);
  });

  it('dates the footer and orders entries by day, then by when they were written', () => {
    expect(footerDate(new Date(2026, 0, 5))).toBe('2026 Jan 5');
    const order = chronological([
      { entryDate: '2025-03-02', createdAt: '2025-03-02T10:00:00Z' },
      { entryDate: '2025-03-01', createdAt: '2025-03-05T10:00:00Z' },
      { entryDate: '2025-03-02', createdAt: '2025-03-02T09:00:00Z' },
    ]).map((e) => e.createdAt);
    expect(order).toEqual(['2025-03-05T10:00:00Z', '2025-03-02T09:00:00Z', '2025-03-02T10:00:00Z']);
  });
});
