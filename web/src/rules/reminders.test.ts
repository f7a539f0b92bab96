import { describe, expect, it } from 'vitest';
import type { Appointment, Deadline } from './records';
import { reminderLabels, reminderStripText } from './reminders';

// Monday 10 March 2025, 9:00 local (New York, as the test run is pinned).
const now = new Date(2025, 2, 10, 9, 0);

/** An appointment at a local date and time, stored as the interface stores it: UTC ISO. */
function appointment(title: string, local: Date): Appointment {
  return {
    id: 1,
    title,
    apptType: null,
    location: null,
    scheduledAt: local.toISOString(),
    notesBefore: null,
    notesAfter: null,
    relatedConditionId: null,
  };
}

function dated(title: string, dueDate: string, kind: Deadline['kind'] = 'due', done = false): Deadline {
  return { id: 1, title, dueDate, source: null, relatedConditionId: null, done, createdAt: '2025-01-01T00:00:00Z', kind };
}

/** The labels as read, without the marks that set each title apart. */
const read = (labels: string[]) => labels.map((label) => label.replace(/[\u2068\u2069]/g, ''));

describe('reminder labels', () => {
  it('names appointments up to three days away', () => {
    const labels = reminderLabels(
      [
        appointment('C&P exam', new Date(2025, 2, 13, 8, 0)),
        appointment('VSO meeting', new Date(2025, 2, 10, 15, 0)),
        appointment('Dentist', new Date(2025, 2, 11, 7, 0)),
        appointment('Sleep study', new Date(2025, 2, 14, 9, 0)),
        // Earlier today: already over, not upcoming.
        appointment('Blood draw', new Date(2025, 2, 10, 8, 0)),
      ],
      [],
      now,
    );
    expect(read(labels)).toEqual(['VSO meeting today', 'Dentist tomorrow', 'C&P exam in 3 days']);
  });

  it('uses the local day of an evening appointment, not its UTC day', () => {
    // 21:00 on 10 March in New York is 11 March in UTC.
    expect(read(reminderLabels([appointment('Telehealth', new Date(2025, 2, 10, 21, 0))], [], now))).toEqual(['Telehealth today']);
  });

  it('names open due items up to a week away, overdue ones always, most urgent first', () => {
    const labels = reminderLabels(
      [],
      [
        dated('Evidence due to VA', '2025-03-17'),
        dated('Intent to file expires', '2025-03-11'),
        dated('Form 21-4142', '2025-03-10'),
        dated('Appeal window', '2025-02-01'),
        dated('Too far', '2025-03-18'),
        dated('Handled already', '2025-03-12', 'due', true),
        dated('Claim filed', '2025-03-10', 'filed'),
        dated('Bad date', 'next week'),
      ],
      now,
    );
    expect(read(labels)).toEqual([
      'Appeal window overdue',
      'Form 21-4142 due today',
      'Intent to file expires due in 1 day',
      'Evidence due to VA due in 7 days',
    ]);
  });

  it('puts appointments before dated items', () => {
    const labels = reminderLabels([appointment('Exam', new Date(2025, 2, 12, 10, 0))], [dated('Letter', '2025-03-01')], now);
    expect(read(labels)).toEqual(['Exam in 2 days', 'Letter overdue']);
  });
});

describe('reminder strip', () => {
  it.each([
    [['A today'], 'Coming up: A today'],
    [['A today', 'B tomorrow'], 'Coming up: A today · B tomorrow'],
    [['A today', 'B tomorrow', 'C overdue', 'D due today'], 'Coming up: A today · B tomorrow (+2 more)'],
  ])('%j reads %j', (labels, text) => {
    expect(reminderStripText(labels)).toBe(text);
  });
});
