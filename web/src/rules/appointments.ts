// Appointment times: the form works in the computer's local time, the vault
// keeps UTC instants.
import { readDate } from './dates';
import type { Appointment } from './records';

export const APPOINTMENT_TYPES = ['C&P Exam', 'VA Medical', 'Private Medical', 'VSO/Attorney', 'Other'] as const;

const LOCAL_INPUT = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/;

/** A datetime-local value ("2025-03-04T10:30") as a UTC ISO text with milliseconds; null when unreadable. */
export function localInputToUtc(value: string): string | null {
  const match = LOCAL_INPUT.exec(value.trim());
  if (!match) return null;
  const [year, month, day, hour, minute] = match.slice(1).map(Number) as [number, number, number, number, number];
  const date = new Date(year, month - 1, day, hour, minute);
  if (date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return date.toISOString();
}

/** A stored instant as a datetime-local value in local time; "" when unreadable. */
export function utcToLocalInput(value: string): string {
  const date = readDate(value);
  if (date === null) return '';
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

/** Appointments not earlier than now, soonest first. */
export function upcomingOnly(appointments: readonly Appointment[], now: Date = new Date()): Appointment[] {
  return appointments
    .map((appointment) => ({ appointment, at: readDate(appointment.scheduledAt) }))
    .filter((item): item is { appointment: Appointment; at: Date } => item.at !== null && item.at.getTime() >= now.getTime())
    .sort((a, b) => a.at.getTime() - b.at.getTime())
    .map((item) => item.appointment);
}
