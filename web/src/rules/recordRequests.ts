// The "Records you requested" card's words. Quillbrook only counts the days
// since a request went out; it never guesses when records will arrive.
import { daysFromToday } from './dates';
import type { RecordRequest } from './records';
import { daysWaiting } from './wording';

const SETTLED: Record<string, string> = {
  received: 'Received',
  partial: 'Partly received',
  denied: 'Denied',
};

/**
 * "12 days waiting" while waiting (never below 0, so a request dated ahead
 * by mistake reads 0 days), else what came back.
 */
export function requestStatusLabel(request: Pick<RecordRequest, 'status' | 'requestedOn'>, now: Date = new Date()): string {
  const settled = SETTLED[request.status];
  if (settled !== undefined) return settled;
  const days = daysFromToday(request.requestedOn, now);
  return daysWaiting(-(days ?? 0));
}

/** The card's footer: how many are still out, then what Quillbrook does and does not do. */
export function requestsFooter(waiting: number): string {
  const outstanding = waiting > 0 ? `${waiting} still outstanding. ` : '';
  return `${outstanding}Quillbrook only counts the days since you sent each request. It never contacts anyone or predicts when something will arrive.`;
}
