import { describe, expect, it } from 'vitest';
import { formatMeanSeverity, ratedPoints, severityY, trendCaption, trendCoordinates, trendEmptyText } from './severityTrend';

const entry = (entryDate: string, severity: number | null, createdAt = '2025-01-01T00:00:00Z') => ({
  entryDate,
  severity,
  createdAt,
});

describe('severity trend', () => {
  it('keeps rated entries with readable dates, oldest first', () => {
    const points = ratedPoints([
      entry('2025-03-09', 6),
      entry('2025-03-01', null),
      entry('not a date', 8),
      entry('2025-03-02', 4, '2025-03-02T20:00:00Z'),
      entry('2025-03-02', 3, '2025-03-02T08:00:00Z'),
    ]);
    expect(points.map((p) => [p.entryDate, p.severity])).toEqual([
      ['2025-03-02', 3],
      ['2025-03-02', 4],
      ['2025-03-09', 6],
    ]);
  });

  it('ends on the entry saved last when two share a day and a second', () => {
    const second = '2025-03-02T08:00:00Z';
    const points = ratedPoints([{ ...entry('2025-03-02', 8, second), id: 12 }, { ...entry('2025-03-02', 6, second), id: 11 }]);
    expect(trendCaption(points)).toMatch(/\(latest 8\/10\)$/);
  });

  it.each([
    [0, 'No rated entries yet — add severity to journal entries to see a trend.'],
    [1, 'Add at least two rated entries to see a trend.'],
    [2, null],
  ])('with %i rated entries says %j', (count, text) => {
    expect(trendEmptyText(count)).toBe(text);
  });

  it.each([
    [[4, 6, 7], '3 rated entries · avg 5.7/10 · trend ↑ (latest 7/10)'],
    [[8, 2], '2 rated entries · avg 5.0/10 · trend ↓ (latest 2/10)'],
    [[5, 9, 5], '3 rated entries · avg 6.3/10 · trend → (latest 5/10)'],
  ])('caption of %j', (severities, caption) => {
    const points = ratedPoints(severities.map((s, i) => entry(`2025-03-0${i + 1}`, s)));
    expect(trendCaption(points)).toBe(caption);
  });

  it.each([
    // 87 / 20 = 4.35 exactly, which binary floating point holds as 4.3499…
    [[...Array<number>(13).fill(4), ...Array<number>(7).fill(5)], '4.4'],
    [[1, 2], '1.5'],
    [[1, 1, 2], '1.3'],
    [[1, 2, 2], '1.7'],
    [[10, 10], '10.0'],
    [[], '—'],
  ])('mean severity of %j is %s', (severities, mean) => {
    expect(formatMeanSeverity(severities)).toBe(mean);
  });

  it('places points by date between x 22 and 472, severity 10 at y 8 and 1 at y 102', () => {
    const points = ratedPoints([entry('2025-03-01', 1), entry('2025-03-03', 10), entry('2025-03-11', 5)]);
    const xy = trendCoordinates(points);
    expect(xy[0]).toEqual({ x: 22, y: 102 });
    expect(xy[1]!.x).toBeCloseTo(22 + 450 * 0.2);
    expect(xy[1]!.y).toBe(8);
    expect(xy[2]!.x).toBe(472);
    expect(severityY(5)).toBeCloseTo(102 - (4 / 9) * 94);
  });

  it('spreads entries of a single day across the box', () => {
    const xy = trendCoordinates(ratedPoints([entry('2025-03-01', 2), entry('2025-03-01', 3)]));
    expect(xy.map((p) => p.x)).toEqual([22, 472]);
  });
});
