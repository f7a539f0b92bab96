// The pay profile: one JSON object the interface keeps in the vault with the
// dependants and SMC of the compensation card and the housing figures pinned
// to the benefits summary. The back end stores the text without reading it,
// so everything here reads it defensively: a key that is missing or of the
// wrong type falls back to its default, and an unreadable text is an empty object.

export interface PayDependants {
  spouse: boolean;
  spouseAa: boolean;
  childrenUnder18: number;
  childrenSchool: number;
  dependentParents: number;
  /** "" when no SMC level is chosen. */
  smcLevel: string;
  smcK: number;
}

export interface BahPin {
  zip: string;
  grade: string;
  withDependents: boolean;
}

export interface GiBillPin {
  zip: string;
  start: string;
  end: string;
  pct: number;
}

export interface VrePin {
  monthlyCents: number;
}

export interface PayProfile extends PayDependants {
  bah: BahPin | null;
  giBill: GiBillPin | null;
  vre: VrePin | null;
}

/** The keys a profile write may change. */
export type PayProfileChanges = Partial<PayProfile>;

export const DEFAULT_DEPENDANTS: PayDependants = {
  spouse: false,
  spouseAa: false,
  childrenUnder18: 0,
  childrenSchool: 0,
  dependentParents: 0,
  smcLevel: '',
  smcK: 0,
};

export const DEPENDANT_KEYS = Object.keys(DEFAULT_DEPENDANTS) as (keyof PayDependants)[];

type Json = Record<string, unknown>;

/** The stored object, or an empty one when the text is absent or not a JSON object. */
export function parseStoredProfile(text: string | null | undefined): Json {
  if (typeof text !== 'string') return {};
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Json) : {};
  } catch {
    return {};
  }
}

const isString = (value: unknown): value is string => typeof value === 'string';
const isCount = (value: unknown, max: number): value is number =>
  typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= max;

function readBah(value: unknown): BahPin | null {
  if (typeof value !== 'object' || value === null) return null;
  const { zip, grade, withDependents } = value as Json;
  return isString(zip) && isString(grade) && typeof withDependents === 'boolean' ? { zip, grade, withDependents } : null;
}

function readGiBill(value: unknown): GiBillPin | null {
  if (typeof value !== 'object' || value === null) return null;
  const { zip, start, end, pct } = value as Json;
  if (!isString(zip) || !isString(start) || !isString(end)) return null;
  return { zip, start, end, pct: typeof pct === 'number' && pct > 0 && pct <= 100 ? pct : 100 };
}

function readVre(value: unknown): VrePin | null {
  if (typeof value !== 'object' || value === null) return null;
  const { monthlyCents } = value as Json;
  return isCount(monthlyCents, Number.MAX_SAFE_INTEGER) && monthlyCents > 0 ? { monthlyCents } : null;
}

/** The stored text overlaid on the defaults. */
export function readPayProfile(text: string | null | undefined): PayProfile {
  const stored = parseStoredProfile(text);
  const pick = <T>(value: unknown, ok: (v: unknown) => v is T, fallback: T): T => (ok(value) ? value : fallback);
  const isBool = (v: unknown): v is boolean => typeof v === 'boolean';
  const spouse = pick(stored.spouse, isBool, false);
  return {
    spouse,
    // Aid and attendance is for a spouse; without one it cannot be on.
    spouseAa: spouse && pick(stored.spouseAa, isBool, false),
    childrenUnder18: pick(stored.childrenUnder18, (v): v is number => isCount(v, 9), 0),
    childrenSchool: pick(stored.childrenSchool, (v): v is number => isCount(v, 9), 0),
    dependentParents: pick(stored.dependentParents, (v): v is number => isCount(v, 2), 0),
    smcLevel: pick(stored.smcLevel, isString, ''),
    smcK: pick(stored.smcK, (v): v is number => isCount(v, 3), 0),
    bah: readBah(stored.bah),
    giBill: readGiBill(stored.giBill),
    vre: readVre(stored.vre),
  };
}

/** The text to store: the changed keys laid over whatever the stored object holds, unknown keys kept. */
export function mergeProfileText(storedText: string | null | undefined, changes: PayProfileChanges): string {
  return JSON.stringify({ ...parseStoredProfile(storedText), ...changes });
}

/** Only the dependant and SMC keys, as the compensation card saves them. */
export function dependantsOf(profile: PayDependants): PayDependants {
  return Object.fromEntries(DEPENDANT_KEYS.map((key) => [key, profile[key]])) as unknown as PayDependants;
}

/** The `input` of `monthly_pay`: no SMC level travels as null. */
export function monthlyPayInput(combined: number, dependants: PayDependants) {
  return { combined, ...dependantsOf(dependants), smcLevel: dependants.smcLevel === '' ? null : dependants.smcLevel };
}

export function sameBahPin(pinned: BahPin | null, current: BahPin): boolean {
  return (
    pinned !== null &&
    pinned.zip === current.zip &&
    pinned.grade === current.grade &&
    pinned.withDependents === current.withDependents
  );
}

export function sameGiBillPin(pinned: GiBillPin | null, current: GiBillPin): boolean {
  return (
    pinned !== null &&
    pinned.zip === current.zip &&
    pinned.start === current.start &&
    pinned.end === current.end &&
    pinned.pct === current.pct
  );
}
