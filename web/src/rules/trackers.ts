// The claim tracker and the symptom tracker: two small JSON documents the
// interface owns and the back end only keeps. Both are read defensively; a
// missing or unreadable document is an empty tracker.

import type { SymptomEntry } from './records';

export interface ClaimStage {
  id: string;
  label: string;
  /** YYYY-MM-DD, or "" when not set. */
  date: string;
  done: boolean;
}

export interface TrackedSymptom {
  id: string;
  name: string;
  createdAt: string;
}

export const STANDARD_STAGES: readonly string[] = [
  'Claim received',
  'Initial review',
  'Evidence gathering',
  'Review of evidence',
  'Preparation for decision',
  'Pending decision approval',
  'Preparation for notification',
  'Complete',
];

function parseObject(text: string | null | undefined): Record<string, unknown> {
  if (typeof text !== 'string') return {};
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

function arrayOf<T>(value: unknown, read: (item: Record<string, unknown>) => T | null): T[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => {
    if (typeof item !== 'object' || item === null) return [];
    const read_ = read(item as Record<string, unknown>);
    return read_ === null ? [] : [read_];
  });
}

export function parseClaimTracker(text: string | null | undefined): ClaimStage[] {
  return arrayOf(parseObject(text).stages, ({ id, label, date, done }) =>
    typeof id === 'string' && typeof label === 'string'
      ? { id, label, date: typeof date === 'string' ? date : '', done: done === true }
      : null,
  );
}

export const claimTrackerText = (stages: readonly ClaimStage[]): string => JSON.stringify({ stages });

/** Seven random lower-case base-36 characters. */
export function stageId(random: () => number = Math.random): string {
  let id = '';
  while (id.length < 7) id += Math.floor(random() * 36).toString(36);
  return id;
}

/** The standard stages not yet in the list, appended in their order. */
export function withStandardStages(stages: readonly ClaimStage[], newId: () => string = stageId): ClaimStage[] {
  const present = new Set(stages.map((stage) => stage.label));
  const added = STANDARD_STAGES.filter((label) => !present.has(label)).map((label) => ({
    id: newId(),
    label,
    date: '',
    done: false,
  }));
  return [...stages, ...added];
}

export function parseSymptomTracker(text: string | null | undefined): TrackedSymptom[] {
  return arrayOf(parseObject(text).symptoms, ({ id, name, createdAt }) =>
    typeof id === 'string' && typeof name === 'string'
      ? { id, name, createdAt: typeof createdAt === 'string' ? createdAt : '' }
      : null,
  );
}

export const symptomTrackerText = (symptoms: readonly TrackedSymptom[]): string => JSON.stringify({ symptoms });

/** Symptom names match ignoring case and surrounding spaces. */
export const sameSymptomName = (a: string, b: string): boolean =>
  a.trim().toLocaleLowerCase() === b.trim().toLocaleLowerCase();

/** The message for a name already tracked, or null when it can be added. */
export function alreadyTracking(symptoms: readonly TrackedSymptom[], name: string): string | null {
  const trimmed = name.trim();
  return symptoms.some((symptom) => sameSymptomName(symptom.name, trimmed)) ? `Already tracking "${trimmed}".` : null;
}

export function symptomId(now: number = Date.now()): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `s-${now}-${Math.random().toString(36).slice(2, 10)}`;
}

/** A symptom's journal history, newest first (entry date, then creation time). */
export function entriesForSymptom(entries: readonly SymptomEntry[], name: string): SymptomEntry[] {
  return entries
    .filter((entry) => entry.condition !== null && sameSymptomName(entry.condition, name))
    .sort((a, b) => b.entryDate.localeCompare(a.entryDate) || b.createdAt.localeCompare(a.createdAt));
}
