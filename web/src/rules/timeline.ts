// The claim timeline: documents, journal entries, appointments and dated
// items on one dated line, each tied to the condition it concerns.
import { readDate, toDateKey, todayKey } from './dates';
import type { Appointment, Condition, Deadline, DocumentRecord, SymptomEntry } from './records';

export type TimelineKind = 'document' | 'journal' | 'appointment' | 'deadline';

export const KIND_LABELS: Record<TimelineKind, string> = {
  document: 'Document',
  journal: 'Journal',
  appointment: 'Appointment',
  deadline: 'Claim date',
};

export const KIND_ORDER: readonly TimelineKind[] = ['document', 'journal', 'appointment', 'deadline'];

export interface TimelineItem {
  key: string;
  kind: TimelineKind;
  id: number;
  /** Local calendar date, YYYY-MM-DD. */
  date: string;
  /** Finer order within a day (milliseconds); 0 when unknown. */
  time: number;
  title: string;
  subtitle: string;
  conditionId: number | null;
  upcoming: boolean;
}

export interface TimelineSources {
  documents: readonly DocumentRecord[];
  entries: readonly SymptomEntry[];
  appointments: readonly Appointment[];
  deadlines: readonly Deadline[];
  conditions: readonly Pick<Condition, 'id' | 'name'>[];
}

/**
 * The condition a journal entry concerns: its link, or else the condition
 * named exactly by its text (after trimming), or else the one condition
 * whose name matches ignoring case. Two case-insensitive matches are
 * ambiguous and give none.
 */
export function entryConditionId(
  entry: Pick<SymptomEntry, 'relatedConditionId' | 'condition'>,
  conditions: readonly Pick<Condition, 'id' | 'name'>[],
): number | null {
  if (entry.relatedConditionId !== null) return entry.relatedConditionId;
  const text = entry.condition?.trim() ?? '';
  if (text === '') return null;
  const exact = conditions.find((condition) => condition.name.trim() === text);
  if (exact !== undefined) return exact.id;
  const lower = text.toLowerCase();
  const loose = conditions.filter((condition) => condition.name.trim().toLowerCase() === lower);
  return loose.length === 1 ? loose[0]!.id : null;
}

function timeOf(text: string | null | undefined): number {
  if (!text) return 0;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? 0 : ms;
}

/** A YYYY-MM-DD key when the text names a real day, else null. */
function dayOf(text: string | null | undefined): string | null {
  if (!text) return null;
  const date = readDate(text.slice(0, 10));
  return date === null ? null : toDateKey(date);
}

const joined = (...parts: (string | null | undefined)[]) => parts.filter((part) => part && part.trim() !== '').join(' · ');

/** Every dated record as a timeline item; records whose date does not parse are left out. */
export function timelineItems(sources: TimelineSources, now: Date = new Date()): TimelineItem[] {
  const items: TimelineItem[] = [];
  const today = todayKey(now);
  for (const doc of sources.documents) {
    const date = dayOf(doc.docDate);
    if (date === null) continue;
    items.push({
      key: `document-${doc.id}`, kind: 'document', id: doc.id, date, time: timeOf(doc.addedAt),
      title: doc.title, subtitle: doc.category, conditionId: doc.relatedConditionId, upcoming: false,
    });
  }
  for (const entry of sources.entries) {
    const date = dayOf(entry.entryDate);
    if (date === null) continue;
    items.push({
      key: `journal-${entry.id}`, kind: 'journal', id: entry.id, date, time: timeOf(entry.createdAt),
      title: entry.condition?.trim() || 'Symptom note',
      subtitle: joined(entry.severity !== null ? `${entry.severity}/10` : null, entry.description),
      conditionId: entryConditionId(entry, sources.conditions), upcoming: false,
    });
  }
  for (const appointment of sources.appointments) {
    const at = readDate(appointment.scheduledAt);
    if (at === null) continue;
    items.push({
      key: `appointment-${appointment.id}`, kind: 'appointment', id: appointment.id, date: toDateKey(at),
      time: at.getTime(), title: appointment.title, subtitle: joined(appointment.apptType, appointment.location),
      conditionId: appointment.relatedConditionId, upcoming: at.getTime() > now.getTime(),
    });
  }
  for (const item of sources.deadlines) {
    const date = dayOf(item.dueDate);
    if (date === null) continue;
    items.push({
      key: `deadline-${item.id}`, kind: 'deadline', id: item.id, date, time: timeOf(item.createdAt),
      title: item.title, subtitle: joined(item.kind === 'filed' ? 'Filed' : 'Due', item.source),
      conditionId: item.relatedConditionId, upcoming: date >= today,
    });
  }
  return items;
}

/** Items of one condition, or all when `conditionId` is null. */
export function ofCondition(items: readonly TimelineItem[], conditionId: number | null): TimelineItem[] {
  return conditionId === null ? [...items] : items.filter((item) => item.conditionId === conditionId);
}

/** How many items each condition has. */
export function countsByCondition(items: readonly TimelineItem[]): Map<number, number> {
  const counts = new Map<number, number>();
  for (const item of items) {
    if (item.conditionId !== null) counts.set(item.conditionId, (counts.get(item.conditionId) ?? 0) + 1);
  }
  return counts;
}

/** How many items of each kind, for the kinds that have any, in the fixed kind order. */
export function countsByKind(items: readonly TimelineItem[]): [TimelineKind, number][] {
  return KIND_ORDER.map((kind) => [kind, items.filter((item) => item.kind === kind).length] as [TimelineKind, number]).filter(
    ([, count]) => count > 0,
  );
}

/** Ordered by date, then by time; newest first unless `oldestFirst`. */
export function ordered(items: readonly TimelineItem[], newestFirst: boolean): TimelineItem[] {
  const sorted = [...items].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : a.time - b.time));
  return newestFirst ? sorted.reverse() : sorted;
}

/** Consecutive items grouped under their year. */
export function byYear(items: readonly TimelineItem[]): { year: string; items: TimelineItem[] }[] {
  const groups: { year: string; items: TimelineItem[] }[] = [];
  for (const item of items) {
    const year = item.date.slice(0, 4);
    const last = groups[groups.length - 1];
    if (last !== undefined && last.year === year) last.items.push(item);
    else groups.push({ year, items: [item] });
  }
  return groups;
}

/** The kind toggle: "Documents" and its count, titled "Hide documents" or "Show documents". */
export function kindToggle(kind: TimelineKind, count: number, shown: boolean): { label: string; title: string } {
  const plural = `${KIND_LABELS[kind]}s`;
  return { label: `${plural} ${count}`, title: `${shown ? 'Hide' : 'Show'} ${plural.toLowerCase()}` };
}
