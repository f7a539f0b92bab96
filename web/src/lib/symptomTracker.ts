// The symptom tracker document (app_meta "symptom_tracker"): symptoms pinned
// to the dashboard. The back end keeps the text without reading it, so it is
// read here defensively: anything unreadable counts as no symptoms.

export interface TrackedSymptom {
  id: string;
  name: string;
  createdAt: string;
}

export interface SymptomTracker {
  symptoms: TrackedSymptom[];
}

/** The tracker from its stored text; missing, broken or odd content gives an empty one. */
export function parseSymptomTracker(text: string | null | undefined): SymptomTracker {
  if (!text) return { symptoms: [] };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { symptoms: [] };
  }
  const list = (value as { symptoms?: unknown } | null)?.symptoms;
  if (!Array.isArray(list)) return { symptoms: [] };
  const symptoms = list.filter(
    (item): item is TrackedSymptom =>
      typeof item === 'object' && item !== null && typeof item.id === 'string' && typeof item.name === 'string',
  );
  return { symptoms: symptoms.map((s) => ({ id: s.id, name: s.name, createdAt: typeof s.createdAt === 'string' ? s.createdAt : '' })) };
}

const key = (name: string) => name.trim().toLowerCase();

/** Whether a symptom of this name is pinned already (ignoring case and surrounding spaces). */
export function isTracked(tracker: SymptomTracker, name: string): boolean {
  const wanted = key(name);
  return tracker.symptoms.some((symptom) => key(symptom.name) === wanted);
}

/** A new random identifier for a tracked symptom. */
export function newSymptomId(now: Date = new Date()): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `s-${now.getTime()}-${Math.random().toString(36).slice(2, 10)}`;
}

/** The tracker with `name` (trimmed) appended. */
export function withTracked(tracker: SymptomTracker, name: string, now: Date = new Date()): SymptomTracker {
  return { symptoms: [...tracker.symptoms, { id: newSymptomId(now), name: name.trim(), createdAt: now.toISOString() }] };
}
