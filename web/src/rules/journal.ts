// The journal panel's rules: its list heading, the entry form's checks and
// what it sends, and which entries the symptom tracker already follows.
import { formatDate, parseDateKey, plural, todayKey } from './dates';
import type { SymptomEntry } from './records';

export const EMPTY_JOURNAL_TEXT =
  'No entries yet. Log symptoms as they happen. Contemporaneous, dated records carry weight.';

export const entryCount = (count: number) => plural(count, 'entry', 'entries');

/** "Entries on Mar 4, 2025", "Tinnitus: 3 entries" or "3 entries". */
export function listHeading(selectedDay: string | null, conditionName: string | null, count: number): string {
  if (selectedDay !== null) return `Entries on ${formatDate(selectedDay)}`;
  if (conditionName !== null) return `${conditionName}: ${entryCount(count)}`;
  return entryCount(count);
}

/** What the entry form holds while it is being filled in. */
export interface EntryDraft {
  entryDate: string;
  /** "" for none, "legacy" for the entry's own older text, else a condition id. */
  conditionChoice: string;
  legacyCondition: string | null;
  rated: boolean;
  severity: number;
  description: string;
  impact: string;
  duration: string;
}

export type EntryPayload = Pick<
  SymptomEntry,
  'entryDate' | 'relatedConditionId' | 'condition' | 'severity' | 'description' | 'impact' | 'durationHours'
>;

export const LEGACY_CHOICE = 'legacy';

export const DATE_MISSING = 'Please pick the date of the symptoms.';
export const DATE_AHEAD = "The date of symptoms can't be after today.";

/**
 * The form's own checks; the first problem, or null when it may be sent. The
 * date field's own limit is not enforced by the browser (the form sets
 * noValidate), and a journal entry dated ahead would be a false record.
 */
export function checkEntry(draft: EntryDraft, today: string = todayKey()): string | null {
  if (parseDateKey(draft.entryDate) === null) return DATE_MISSING;
  if (draft.entryDate > today) return DATE_AHEAD;
  if (draft.description.trim() === '') return 'Please describe the symptoms.';
  if (draft.duration.trim() !== '') {
    const hours = Number(draft.duration);
    if (!Number.isFinite(hours) || hours < 0) return 'Duration must be a positive number of hours.';
  }
  return null;
}

/** What create and update receive. Call only after `checkEntry` passed. */
export function entryPayload(draft: EntryDraft): EntryPayload {
  const legacy = draft.conditionChoice === LEGACY_CHOICE;
  const id = legacy || draft.conditionChoice === '' ? null : Number(draft.conditionChoice);
  const impact = draft.impact.trim();
  return {
    entryDate: draft.entryDate,
    relatedConditionId: id,
    condition: legacy ? draft.legacyCondition : null,
    severity: draft.rated ? draft.severity : null,
    description: draft.description.trim(),
    impact: impact === '' ? null : impact,
    durationHours: draft.duration.trim() === '' ? null : Number(draft.duration),
  };
}

/** The form filled from an entry being edited, or blank for a new one on `day`. */
export function draftOf(entry: SymptomEntry | null, day: string): EntryDraft {
  if (entry === null) {
    return { entryDate: day, conditionChoice: '', legacyCondition: null, rated: false, severity: 5, description: '', impact: '', duration: '' };
  }
  const legacy = entry.relatedConditionId === null && entry.condition !== null && entry.condition.trim() !== '';
  return {
    entryDate: entry.entryDate,
    conditionChoice: entry.relatedConditionId !== null ? String(entry.relatedConditionId) : legacy ? LEGACY_CHOICE : '',
    legacyCondition: legacy ? entry.condition : null,
    rated: entry.severity !== null,
    severity: entry.severity ?? 5,
    description: entry.description,
    impact: entry.impact ?? '',
    duration: entry.durationHours === null ? '' : String(entry.durationHours),
  };
}
