// The "Claims & dates" card's words: how a dated item reads today. A filed
// claim counts up from its filing date; a date from a letter counts down.
// Quillbrook only counts days; these labels never say what a date means.
import { daysFromToday, plural } from './dates';
import type { Deadline } from './records';

/** How a status label is shown: `danger` in red, `warning` in the warning colour, `emphasis` in bold. */
export type StatusTone = 'settled' | 'emphasis' | 'danger' | 'warning' | 'muted';

export interface StatusLabel {
  text: string;
  tone: StatusTone;
}

/** Due items this many days ahead or nearer take the warning colour. */
export const WARNING_DAYS = 14;

type Dated = Pick<Deadline, 'kind' | 'done' | 'dueDate'>;

/** The status label of a dated item today; null when its date cannot be read. */
export function deadlineStatus(item: Dated, now: Date = new Date()): StatusLabel | null {
  if (item.kind === 'filed') {
    if (item.done) return { text: 'Decided', tone: 'settled' };
    const days = daysFromToday(item.dueDate, now);
    if (days === null) return null;
    if (days > 0) return { text: 'filing date is in the future', tone: 'muted' };
    if (days === 0) return { text: 'Filed today', tone: 'emphasis' };
    return { text: `Filed ${plural(-days, 'day')} ago`, tone: 'emphasis' };
  }
  if (item.done) return { text: 'handled', tone: 'settled' };
  const days = daysFromToday(item.dueDate, now);
  if (days === null) return null;
  if (days < 0) return { text: `overdue ${plural(-days, 'day')}`, tone: 'danger' };
  if (days === 0) return { text: 'due today', tone: 'danger' };
  return { text: `in ${plural(days, 'day')}`, tone: days <= WARNING_DAYS ? 'warning' : 'muted' };
}

/** The title of the done checkbox: what ticking (or unticking) it will do. */
export function doneToggleTitle(item: Pick<Deadline, 'kind' | 'done'>): string {
  if (item.kind === 'filed') return item.done ? 'Mark as still open' : 'Mark as decided/closed';
  return item.done ? 'Mark as not done' : 'Mark as handled';
}
