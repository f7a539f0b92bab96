import { describe, expect, it } from 'vitest';
import { localInputToUtc, utcToLocalInput } from './appointments';
import { checkEntry, draftOf, entryPayload, listHeading, type EntryDraft } from './journal';

const draft = (over: Partial<EntryDraft>): EntryDraft => ({ ...draftOf(null, '2025-03-04'), description: 'Ringing', ...over });

describe('journal entry form', () => {
  it.each([
    [{ description: '   ' }, 'Please describe the symptoms.'],
    [{ duration: 'two' }, 'Duration must be a positive number of hours.'],
    [{ duration: '-1' }, 'Duration must be a positive number of hours.'],
    [{ duration: '0' }, null],
    [{ duration: '1.5' }, null],
    [{ duration: '' }, null],
    [{ entryDate: '' }, 'Please pick the date of the symptoms.'],
    [{ entryDate: '2025-03-05' }, "The date of symptoms can't be after today."],
    [{ entryDate: '2025-03-04', description: '' }, 'Please describe the symptoms.'],
  ])('%j checks to %j', (over, message) => {
    expect(checkEntry(draft(over), '2025-03-04')).toBe(message);
  });

  it('sends trimmed texts, nulls for blanks and the severity only when rated', () => {
    expect(entryPayload(draft({ description: ' Ringing ', impact: '  ', duration: '' }))).toEqual({
      entryDate: '2025-03-04', relatedConditionId: null, condition: null, severity: null,
      description: 'Ringing', impact: null, durationHours: null,
    });
    expect(entryPayload(draft({ conditionChoice: '3', rated: true, severity: 7, impact: ' Left work ', duration: '2.5' }))).toMatchObject({
      relatedConditionId: 3, condition: null, severity: 7, impact: 'Left work', durationHours: 2.5,
    });
  });

  it('keeps an older free-text condition only while that option stays chosen', () => {
    const old = { id: 1, entryDate: '2024-01-02', condition: 'Migraines', relatedConditionId: null, severity: null, description: 'x',
      impact: null, durationHours: null, createdAt: '', editedAt: null };
    const kept = draftOf(old, '2025-03-04');
    expect(entryPayload(kept)).toMatchObject({ condition: 'Migraines', relatedConditionId: null });
    expect(entryPayload({ ...kept, conditionChoice: '' })).toMatchObject({ condition: null, relatedConditionId: null });
  });

  it('heads the list by day, by condition or by count', () => {
    expect(listHeading('2025-03-04', 'Tinnitus', 0)).toMatch(/^Entries on .*2025/);
    expect(listHeading(null, 'Tinnitus', 1)).toBe('Tinnitus: 1 entry');
    expect(listHeading(null, null, 3)).toBe('3 entries');
  });
});

describe('appointment times', () => {
  it('turns local time into UTC and back (New York, across the clock change)', () => {
    expect(localInputToUtc('2025-03-04T10:30')).toBe('2025-03-04T15:30:00.000Z');
    expect(localInputToUtc('2025-07-04T10:30')).toBe('2025-07-04T14:30:00.000Z');
    expect(utcToLocalInput('2025-07-04T14:30:00.000Z')).toBe('2025-07-04T10:30');
    expect(localInputToUtc('')).toBeNull();
    expect(localInputToUtc('2025-02-30T10:00')).toBeNull();
  });
});
