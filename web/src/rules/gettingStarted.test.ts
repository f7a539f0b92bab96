import { describe, expect, it } from 'vitest';
import { backupReminder, checklist, checklistSummary } from './gettingStarted';

describe('getting started', () => {
  it('counts the done steps and names the first open one', () => {
    const steps = checklist({ documents: 3, conditions: 0, journalEntries: 2, rated: false, lastBackupAt: null });
    expect(checklistSummary(steps)).toBe('Getting started · 2/5 · next: Add a claimed condition');
    const all = checklist({ documents: 1, conditions: 1, journalEntries: 1, rated: true, lastBackupAt: '2026-01-01T00:00:00Z' });
    expect(checklistSummary(all)).toBe('Getting started · 5/5');
  });
});

describe('backup reminder', () => {
  const now = new Date('2026-12-15T12:00:00Z');
  it.each<[number, string | null, string | null]>([
    [0, null, null],
    [1, null, "You haven't backed up your vault yet."],
    [1, '2026-11-15T12:00:00Z', null],
    [1, '2026-11-14T11:00:00Z', 'Last backup: 31 days ago.'],
    [1, '2025-12-15T12:00:00Z', 'Last backup: 365 days ago.'],
  ])('%i documents, last backup %s', (documents, last, text) => {
    expect(backupReminder(documents, last, now)).toBe(text);
  });
});
