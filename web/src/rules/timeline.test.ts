import { describe, expect, it } from 'vitest';
import type { Appointment, Deadline, DocumentRecord, SymptomEntry } from './records';
import { byYear, countsByCondition, countsByKind, entryConditionId, kindToggle, ordered, timelineItems } from './timeline';

const conditions = [
  { id: 1, name: 'Tinnitus' },
  { id: 2, name: 'Lower back pain' },
  { id: 3, name: 'knee' },
  { id: 4, name: 'Knee' },
];

const entry = (over: Partial<SymptomEntry>): SymptomEntry => ({
  id: 1, entryDate: '2025-03-04', condition: null, relatedConditionId: null, severity: null,
  description: 'Ringing', impact: null, durationHours: null, createdAt: '2025-03-04T12:00:00Z', editedAt: null, ...over,
});

describe('timeline condition matching', () => {
  it.each([
    ['the link wins over the text', { relatedConditionId: 2, condition: 'Tinnitus' }, 2],
    ['exact name after trimming', { condition: '  Tinnitus ' }, 1],
    ['one case-insensitive match', { condition: 'LOWER BACK PAIN' }, 2],
    ['exact beats two loose matches', { condition: 'Knee' }, 4],
    ['two loose matches are ambiguous', { condition: 'KNEE' }, null],
    ['no text', { condition: null }, null],
    ['blank text', { condition: '   ' }, null],
    ['unknown name', { condition: 'Migraines' }, null],
  ])('%s', (_, over, expected) => {
    expect(entryConditionId(entry(over), conditions)).toBe(expected);
  });
});

describe('timeline items', () => {
  const now = new Date(2025, 2, 10, 9, 0);
  const doc = { id: 7, title: 'DD-214', category: 'DD-214 / Separation Docs', docDate: '2019-06-30T00:00:00', addedAt: '2025-01-01T00:00:00Z', relatedConditionId: null } as DocumentRecord;
  const undated = { ...doc, id: 8, docDate: null } as DocumentRecord;
  const appt = (id: number, local: Date): Appointment => ({
    id, title: 'C&P exam', apptType: 'C&P Exam', location: 'VA clinic', scheduledAt: local.toISOString(),
    notesBefore: null, notesAfter: null, relatedConditionId: 2,
  });
  const dated = (id: number, dueDate: string, kind: Deadline['kind']): Deadline => ({
    id, title: 'Evidence due', dueDate, source: 'VA letter', relatedConditionId: null, done: false, createdAt: '2025-01-01T00:00:00Z', kind,
  });
  const items = timelineItems(
    {
      documents: [doc, undated],
      entries: [entry({ id: 3, condition: 'tinnitus', severity: 6 }), entry({ id: 4, entryDate: 'garbage' })],
      appointments: [appt(5, new Date(2025, 2, 10, 8, 0)), appt(6, new Date(2025, 2, 10, 10, 0))],
      deadlines: [dated(9, '2025-03-10', 'due'), dated(10, '2025-03-09', 'filed')],
      conditions,
    },
    now,
  );
  const byKey = new Map(items.map((item) => [item.key, item]));

  it('leaves out records whose date does not parse', () => {
    expect([...byKey.keys()].sort()).toEqual(
      ['appointment-5', 'appointment-6', 'deadline-10', 'deadline-9', 'document-7', 'journal-3'].sort(),
    );
  });

  it('titles, subtitles and conditions follow each source', () => {
    expect(byKey.get('document-7')).toMatchObject({ date: '2019-06-30', subtitle: 'DD-214 / Separation Docs' });
    expect(byKey.get('journal-3')).toMatchObject({ title: 'tinnitus', subtitle: '6/10 · Ringing', conditionId: 1 });
    expect(byKey.get('appointment-5')).toMatchObject({ date: '2025-03-10', subtitle: 'C&P Exam · VA clinic', conditionId: 2 });
    expect(byKey.get('deadline-10')).toMatchObject({ subtitle: 'Filed · VA letter' });
  });

  it('marks later appointments and dated items from today on as upcoming', () => {
    const upcoming = items.filter((item) => item.upcoming).map((item) => item.key).sort();
    expect(upcoming).toEqual(['appointment-6', 'deadline-9']);
  });

  it('counts by condition and kind, orders by date then time, groups by year', () => {
    expect(countsByCondition(items)).toEqual(new Map([[1, 1], [2, 2]]));
    expect(countsByKind(items)).toEqual([['document', 1], ['journal', 1], ['appointment', 2], ['deadline', 2]]);
    const newest = ordered(items, true).map((item) => item.key);
    expect(newest.slice(0, 2)).toEqual(['appointment-6', 'appointment-5']);
    expect(newest[newest.length - 1]).toBe('document-7');
    expect(byYear(ordered(items, false)).map((group) => [group.year, group.items.length])).toEqual([['2019', 1], ['2025', 5]]);
  });

  it('names the kind toggles', () => {
    expect(kindToggle('deadline', 2, true)).toEqual({ label: 'Claim dates 2', title: 'Hide claim dates' });
    expect(kindToggle('document', 1, false)).toEqual({ label: 'Documents 1', title: 'Show documents' });
  });
});
