// Which stretches of service the imported documents cover. Everything is
// counted in whole months: a month number is year × 12 + month − 1, so
// subtracting two gives the months between them.

import { plural } from './dates';

export interface ServicePeriod {
  from: string;
  to: string;
}

export interface MonthSpan {
  start: number;
  end: number;
}

export interface Gap {
  from: number;
  to: number;
  months: number;
}

/** The longest stretch inside service without a dated document that is still not called a gap. */
export const GAP_MONTHS = 6;

/** The month number of a date from its first seven characters (YYYY-MM); null for anything else. */
export function monthNumber(date: string | null | undefined): number | null {
  const match = /^(\d{4})-(\d{2})/.exec(date ?? '');
  if (!match) return null;
  const month = Number(match[2]);
  if (month < 1 || month > 12) return null;
  return Number(match[1]) * 12 + month - 1;
}

/** Periods with both dates readable and the end in a later month than the start; the others do not count. */
export function countedPeriods(periods: readonly ServicePeriod[]): MonthSpan[] {
  const spans: MonthSpan[] = [];
  for (const period of periods) {
    const start = monthNumber(period.from);
    const end = monthNumber(period.to);
    if (start !== null && end !== null && end > start) spans.push({ start, end });
  }
  return spans;
}

/** Stretches of six months or more inside a period with no dated document, period by period. */
export function coverageGaps(spans: readonly MonthSpan[], documentMonths: readonly number[]): Gap[] {
  const months = [...documentMonths].sort((a, b) => a - b);
  const gaps: Gap[] = [];
  const record = (from: number, to: number) => gaps.push({ from, to, months: to - from });
  for (const { start, end } of spans) {
    let cursor = start;
    for (const month of months) {
      if (month < start || month > end) continue;
      if (month - cursor >= GAP_MONTHS) record(cursor, month);
      cursor = Math.max(cursor, month);
    }
    if (end - cursor >= GAP_MONTHS) record(cursor, end);
  }
  return gaps;
}

const MONTH_NAMES = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** "Mar, 2019" for a month number. */
export function monthLabel(month: number): string {
  return `${MONTH_NAMES[((month % 12) + 12) % 12]}, ${Math.floor(month / 12)}`;
}

export interface CoverageBar {
  kind: 'period' | 'gap';
  from: number;
  to: number;
  /** What the bar shows, with its months, as the chart says it on hover and focus. */
  text: string;
}

/** The chart's bars from left to right, a period before a gap that starts with it. */
export function coverageBars(spans: readonly MonthSpan[], gaps: readonly Gap[]): CoverageBar[] {
  const between = (from: number, to: number) => `${monthLabel(from)} to ${monthLabel(to)} (${plural(to - from, 'month')})`;
  return [
    ...spans.map(({ start, end }) => ({ kind: 'period' as const, from: start, to: end, text: `In service: ${between(start, end)}` })),
    ...gaps.map(({ from, to }) => ({ kind: 'gap' as const, from, to, text: `No dated documents: ${between(from, to)}` })),
  ].sort((a, b) => a.from - b.from || (a.kind === b.kind ? 0 : a.kind === 'period' ? -1 : 1));
}

/** Chart width in SVG units; months are placed between the two margins. */
export const CHART_WIDTH = 480;
const CHART_LEFT = 8;
const CHART_RIGHT = 472;

export interface ChartScale {
  first: number;
  last: number;
  x: (month: number) => number;
}

/** The span from the earliest to the latest month shown, mapped onto the chart; null when there are none. */
export function chartScale(months: readonly number[]): ChartScale | null {
  if (months.length === 0) return null;
  const first = Math.min(...months);
  const last = Math.max(...months);
  const width = CHART_RIGHT - CHART_LEFT;
  const x =
    last === first
      ? () => CHART_LEFT + width / 2
      : (month: number) => CHART_LEFT + ((month - first) / (last - first)) * width;
  return { first, last, x };
}

/** The stored periods, read defensively: anything unreadable is no periods, odd members are empty dates. */
export function parseServicePeriods(text: string | null | undefined): ServicePeriod[] {
  if (typeof text !== 'string') return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => {
    if (typeof item !== 'object' || item === null) return [];
    const { from, to } = item as Record<string, unknown>;
    return [{ from: typeof from === 'string' ? from : '', to: typeof to === 'string' ? to : '' }];
  });
}
