// The severity trend of journal entries: which entries it draws, where each
// point sits in the chart's 480 × 120 box, and the caption under it.
import { readDate } from './dates';
import type { SymptomEntry } from './records';

export const TREND_BOX = { width: 480, height: 120, left: 22, right: 472, top: 8, bottom: 102 } as const;
export const TREND_GRID = [1, 5, 10] as const;

type Rated = Pick<SymptomEntry, 'entryDate' | 'severity'> & Partial<Pick<SymptomEntry, 'createdAt' | 'id'>>;

export interface TrendPoint {
  entryDate: string;
  severity: number;
  /** Whole days since the epoch of the local calendar date, so clock changes do not bend the spacing. */
  day: number;
}

/**
 * Entries with a severity and a readable date, oldest first (same day: in the
 * order they were recorded; creation times are whole seconds, so two entries
 * of one second fall back to their ids and the "latest" is always the last saved).
 */
export function ratedPoints(entries: readonly Rated[]): TrendPoint[] {
  const points: (TrendPoint & { createdAt: string; id: number })[] = [];
  for (const entry of entries) {
    if (entry.severity === null || !Number.isFinite(entry.severity)) continue;
    const date = readDate(entry.entryDate);
    if (date === null) continue;
    const day = Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / 86_400_000;
    points.push({ entryDate: entry.entryDate, severity: entry.severity, day, createdAt: entry.createdAt ?? '', id: entry.id ?? 0 });
  }
  points.sort((a, b) => a.day - b.day || a.createdAt.localeCompare(b.createdAt) || a.id - b.id);
  return points.map(({ entryDate, severity, day }) => ({ entryDate, severity, day }));
}

/** What to say instead of a chart with fewer than two rated entries; null when there is a chart. */
export function trendEmptyText(count: number): string | null {
  if (count === 0) return 'No rated entries yet — add severity to journal entries to see a trend.';
  if (count === 1) return 'Add at least two rated entries to see a trend.';
  return null;
}

/**
 * The mean of whole-number severities with one decimal, halves rounded up.
 * Worked in integers: toFixed on the binary quotient turns 87/20 (4.35) into
 * "4.3", because 4.35 is stored as 4.34999….
 */
export function formatMeanSeverity(severities: readonly number[]): string {
  const count = severities.length;
  if (count === 0) return '—';
  const sum = severities.reduce((total, severity) => total + severity, 0);
  const tenths = Math.floor((20 * sum + count) / (2 * count));
  return `${Math.floor(tenths / 10)}.${tenths % 10}`;
}

/** "5 rated entries · avg 4.6/10 · trend ↑ (latest 7/10)". */
export function trendCaption(points: readonly TrendPoint[]): string {
  const first = points[0]!.severity;
  const last = points[points.length - 1]!.severity;
  const mean = formatMeanSeverity(points.map((point) => point.severity));
  const arrow = last > first ? '↑' : last < first ? '↓' : '→';
  return `${points.length} rated entries · avg ${mean}/10 · trend ${arrow} (latest ${last}/10)`;
}

/** Height of a severity in the box: 10 at the top line, 1 at the bottom one. */
export function severityY(severity: number): number {
  return TREND_BOX.bottom - ((severity - 1) / 9) * (TREND_BOX.bottom - TREND_BOX.top);
}

/**
 * The points placed in the box, by date from first to last. Entries all on
 * one day are spread evenly instead of piled on one spot.
 */
export function trendCoordinates(points: readonly TrendPoint[]): { x: number; y: number }[] {
  const span = points.length > 0 ? points[points.length - 1]!.day - points[0]!.day : 0;
  const width = TREND_BOX.right - TREND_BOX.left;
  return points.map((point, index) => ({
    x:
      TREND_BOX.left +
      (span > 0 ? ((point.day - points[0]!.day) / span) * width : points.length > 1 ? (index / (points.length - 1)) * width : width / 2),
    y: severityY(point.severity),
  }));
}

/** SVG path data of the line, and of the shaded area between it and the bottom line. */
export function trendPaths(coordinates: readonly { x: number; y: number }[]): { line: string; area: string } {
  const at = (p: { x: number; y: number }) => `${p.x.toFixed(1)} ${p.y.toFixed(1)}`;
  const line = coordinates.map((p, i) => `${i === 0 ? 'M' : 'L'}${at(p)}`).join(' ');
  const first = coordinates[0];
  const last = coordinates[coordinates.length - 1];
  if (first === undefined || last === undefined) return { line: '', area: '' };
  const area = `${line} L${last.x.toFixed(1)} ${TREND_BOX.bottom} L${first.x.toFixed(1)} ${TREND_BOX.bottom} Z`;
  return { line, area };
}
