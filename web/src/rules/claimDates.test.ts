import { describe, expect, it } from 'vitest';
import { deadlineStatus, doneToggleTitle } from './claimDates';

// Monday 10 March 2025, late evening local time (New York, as the run is pinned):
// a UTC reading of "today" would already be the 11th.
const now = new Date(2025, 2, 10, 22, 30);

describe('claim date status labels', () => {
  it.each([
    ['filed', false, '2025-03-10', 'Filed today', 'emphasis'],
    ['filed', false, '2025-03-09', 'Filed 1 day ago', 'emphasis'],
    ['filed', false, '2024-03-10', 'Filed 365 days ago', 'emphasis'],
    ['filed', false, '2025-03-11', 'filing date is in the future', 'muted'],
    ['filed', true, '2025-03-01', 'Decided', 'settled'],
    ['due', false, '2025-03-10', 'due today', 'danger'],
    ['due', false, '2025-03-09', 'overdue 1 day', 'danger'],
    ['due', false, '2025-03-01', 'overdue 9 days', 'danger'],
    ['due', false, '2025-03-11', 'in 1 day', 'warning'],
    ['due', false, '2025-03-24', 'in 14 days', 'warning'],
    ['due', false, '2025-03-25', 'in 15 days', 'muted'],
    ['due', true, '2025-03-01', 'handled', 'settled'],
  ])('%s, done %s, dated %s: %j (%s)', (kind, done, dueDate, text, tone) => {
    expect(deadlineStatus({ kind: kind as 'filed' | 'due', done, dueDate }, now)).toEqual({ text, tone });
  });

  it('an unreadable date gets no label rather than a wrong one', () => {
    expect(deadlineStatus({ kind: 'due', done: false, dueDate: 'next spring' }, now)).toBeNull();
  });

  it.each([
    ['filed', false, 'Mark as decided/closed'],
    ['filed', true, 'Mark as still open'],
    ['due', false, 'Mark as handled'],
    ['due', true, 'Mark as not done'],
  ])('the %s checkbox (done %s) is titled %j', (kind, done, title) => {
    expect(doneToggleTitle({ kind: kind as 'filed' | 'due', done })).toBe(title);
  });
});
