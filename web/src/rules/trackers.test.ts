import { describe, expect, it } from 'vitest';
import type { SymptomEntry } from './records';
import {
  STANDARD_STAGES,
  alreadyTracking,
  entriesForSymptom,
  parseClaimTracker,
  parseSymptomTracker,
  stageId,
  withStandardStages,
} from './trackers';

describe('claim tracker', () => {
  it.each([null, 'not json', '[]', '{"stages":"x"}', '{"stages":[null,1,{"label":"no id"}]}'])(
    '%j reads as no stages',
    (text) => {
      expect(parseClaimTracker(text)).toEqual([]);
    },
  );

  it('reads stages, filling a missing date and done', () => {
    expect(parseClaimTracker('{"stages":[{"id":"abc1234","label":"Claim received","done":true},{"id":"x","label":"B","date":"2026-01-02"}]}')).toEqual([
      { id: 'abc1234', label: 'Claim received', date: '', done: true },
      { id: 'x', label: 'B', date: '2026-01-02', done: false },
    ]);
  });

  it('appends only the standard stages not yet present, in order', () => {
    const have = [{ id: 'a', label: 'Initial review', date: '2026-01-05', done: true }];
    const stages = withStandardStages(have, () => 'n');
    expect(stages[0]).toBe(have[0]);
    expect(stages.map((stage) => stage.label)).toEqual(['Initial review', ...STANDARD_STAGES.filter((l) => l !== 'Initial review')]);
    expect(withStandardStages(stages)).toHaveLength(STANDARD_STAGES.length);
  });

  it('makes seven-character base-36 ids', () => {
    expect(stageId()).toMatch(/^[0-9a-z]{7}$/);
    expect(stageId(() => 0.999999)).toBe('zzzzzzz');
  });
});

describe('symptom tracker', () => {
  const tracked = parseSymptomTracker('{"symptoms":[{"id":"1","name":"Back Pain","createdAt":"2026-01-01T00:00:00Z"}]}');

  it.each([
    ['back pain', 'Already tracking "back pain".'],
    ['  BACK PAIN ', 'Already tracking "BACK PAIN".'],
    ['Backpain', null],
    ['Knee pain', null],
  ])('tracking %j says %j', (name, message) => {
    expect(alreadyTracking(tracked, name)).toBe(message);
  });

  it('gathers entries by condition name, newest first', () => {
    const entry = (id: number, condition: string | null, entryDate: string, createdAt: string) =>
      ({ id, condition, entryDate, createdAt }) as SymptomEntry;
    const entries = [
      entry(1, 'back pain', '2026-01-01', '2026-01-01T10:00:00Z'),
      entry(2, ' Back Pain ', '2026-02-01', '2026-02-01T10:00:00Z'),
      entry(3, 'Back Pain', '2026-02-01', '2026-02-01T12:00:00Z'),
      entry(4, 'Knee', '2026-03-01', '2026-03-01T10:00:00Z'),
      entry(5, null, '2026-03-01', '2026-03-01T10:00:00Z'),
    ];
    expect(entriesForSymptom(entries, 'Back Pain').map((e) => e.id)).toEqual([3, 2, 1]);
  });
});
