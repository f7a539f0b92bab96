// Short "coming up" texts from appointments and dated items. They feed the
// strip above the dashboard and the application badge, so both always agree.
import { isolate } from './bidi';
import { calendarDaysBetween, daysFromToday, plural, readDate } from './dates';
import type { Appointment, Deadline } from './records';

/** Appointments this many days ahead or nearer are mentioned. */
const APPOINTMENT_HORIZON_DAYS = 3;
/** Open "due" items this many days ahead or nearer (and every overdue one) are mentioned. */
const DUE_HORIZON_DAYS = 7;

function appointmentWhen(days: number): string {
  if (days === 0) return 'today';
  if (days === 1) return 'tomorrow';
  return `in ${days} days`;
}

function dueWhen(days: number): string {
  if (days < 0) return 'overdue';
  if (days === 0) return 'due today';
  return `due in ${plural(days, 'day')}`;
}

/** Appointments first (soonest first), then open due items (most urgent first). */
export function reminderLabels(appointments: readonly Appointment[], deadlines: readonly Deadline[], now: Date): string[] {
  const soon = appointments
    .map((appointment) => ({ appointment, at: readDate(appointment.scheduledAt) }))
    .filter((item): item is { appointment: Appointment; at: Date } => item.at !== null && item.at.getTime() >= now.getTime())
    .map((item) => ({ ...item, days: calendarDaysBetween(now, item.at) }))
    .filter((item) => item.days <= APPOINTMENT_HORIZON_DAYS)
    .sort((a, b) => a.at.getTime() - b.at.getTime())
    .map((item) => `${isolate(item.appointment.title)} ${appointmentWhen(item.days)}`);

  const due = deadlines
    .filter((item) => item.kind === 'due' && !item.done)
    .map((item) => ({ item, days: daysFromToday(item.dueDate, now) }))
    .filter((entry): entry is { item: Deadline; days: number } => entry.days !== null && entry.days <= DUE_HORIZON_DAYS)
    .sort((a, b) => a.days - b.days)
    .map(({ item, days }) => `${isolate(item.title)} ${dueWhen(days)}`);

  return [...soon, ...due];
}

/** The strip's text: the first two labels, then how many more there are. */
export function reminderStripText(labels: readonly string[]): string {
  const shown = labels.slice(0, 2).join(' · ');
  const more = labels.length - 2;
  return `Coming up: ${shown}${more > 0 ? ` (+${more} more)` : ''}`;
}
