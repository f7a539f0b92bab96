// The import dialog's guess at what a file is: a category and a date read
// from the recognised text of its first page. Only the top of the page is
// looked at, where letterheads, form titles and dates sit; deeper down a
// date is more likely a cited record than the document's own.
import { ocrKind } from './ocrKind';

/** How much of the recognised text is searched. */
export const SUGGESTION_TEXT_LIMIT = 1500;

const MONTHS = [
  'january',
  'february',
  'march',
  'april',
  'may',
  'june',
  'july',
  'august',
  'september',
  'october',
  'november',
  'december',
];

/** Phrases in the order they are tried; the first one present decides. */
const CATEGORY_PHRASES: ReadonlyArray<readonly [string, string]> = [
  ['certificate of release or discharge', 'DD-214 / Separation Docs'],
  ['dd form 214', 'DD-214 / Separation Docs'],
  ['dd-214', 'DD-214 / Separation Docs'],
  ['dd214', 'DD-214 / Separation Docs'],
  ['rating decision', 'VA Decision Letters'],
  ['disability benefits questionnaire', 'Nexus Letters / DBQs'],
  ['nexus', 'Nexus Letters / DBQs'],
  ['buddy statement', 'Buddy/Lay Statements'],
  ['lay statement', 'Buddy/Lay Statements'],
  ['statement in support of claim', 'Personal Statements'],
];

export interface Suggestion {
  category: string | null;
  /** YYYY-MM-DD. */
  date: string | null;
}

/** Whether a file of this name is read for a suggestion: the types text can be read from. */
export function suggestsFor(fileName: string): boolean {
  return ocrKind({ fileName }) !== null;
}

/** The suggestion in a page's text; null when neither a category nor a date is found. */
export function suggestFromText(text: string, today: Date = new Date()): Suggestion | null {
  const top = text.slice(0, SUGGESTION_TEXT_LIMIT);
  const category = findCategory(top);
  const date = findDate(top, today.getFullYear() + 1);
  return category === null && date === null ? null : { category, date };
}

function findCategory(text: string): string | null {
  // Recognised text breaks lines wherever the page did, often inside a phrase.
  const flat = text.toLowerCase().replace(/\s+/g, ' ');
  return CATEGORY_PHRASES.find(([phrase]) => flat.includes(phrase))?.[1] ?? null;
}

type DateParts = [number, number, number];
type DateReader = { pattern: RegExp; parts: (match: RegExpExecArray, latestYear: number) => DateParts | null };

const SHORT_MONTHS = 'JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC';

// Tried in this order; within each, the first match that makes a real date wins.
const DATE_READERS: DateReader[] = [
  {
    // "June 3, 2019", "Sept. 5, 2020", "DEC 1 1999"
    pattern: /\b([a-z]{3,})\.?\s*(\d{1,2}),?\s+(\d{4})(?!\d)/gi,
    parts: (m) => {
      const month = monthOf(m[1]!);
      return month === null ? null : [Number(m[3]), month, Number(m[2])];
    },
  },
  {
    // 6/3/2019, 06-03-2019
    pattern: /(?<!\d)(\d{1,2})([/-])(\d{1,2})\2(\d{4})(?!\d)/g,
    parts: (m) => [Number(m[4]), Number(m[1]), Number(m[3])],
  },
  {
    // 2019-06-03
    pattern: /(?<!\d)(\d{4})-(\d{2})-(\d{2})(?!\d)/g,
    parts: (m) => [Number(m[1]), Number(m[2]), Number(m[3])],
  },
  {
    // The military's "22 OCT 96" and "22 OCT 1996": the month in capitals,
    // so that ordinary prose ("3 may 22") is never read as a date.
    pattern: new RegExp(`(?<!\\d)(\\d{1,2})\\s*((?:${SHORT_MONTHS})[A-Z]*)\\.?\\s*(\\d{4}|\\d{2})(?!\\d)`, 'g'),
    parts: (m, latestYear) => {
      const month = monthOf(m[2]!);
      return month === null ? null : [fullYear(m[3]!, latestYear), month, Number(m[1])];
    },
  },
];

/** The month of a written name or its shortening ("Sept", "OCT"); "Decision" is not December. */
function monthOf(word: string): number | null {
  const lower = word.toLowerCase();
  const month = MONTHS.findIndex((name) => name.startsWith(lower.slice(0, 3)));
  return month < 0 || !MONTHS[month]!.startsWith(lower) ? null : month + 1;
}

/** A two-digit year is the latest year with those digits not after `latestYear`. */
function fullYear(digits: string, latestYear: number): number {
  if (digits.length === 4) return Number(digits);
  const century = latestYear - (latestYear % 100);
  const year = century + Number(digits);
  return year > latestYear ? year - 100 : year;
}

// What the text says just before a date: a birth date is the patient's, never
// the document's; a label of the document's own date outranks the order below.
const BIRTH_LABEL = /(?:\bD\.?\s?O\.?\s?B\b\.?|\bdate\s+of\s+birth|\bbirth\s*date|\bborn(?:\s+on)?)\s*[:\-–]?\s*$/i;
const OWN_DATE_LABEL =
  /(?:\bdate\s+of\s+(?:visit|service|exam(?:ination)?)|\b(?:visit|service|exam|decision)\s+date)\s*:?\s*$|\bdate\s*:\s*$/i;
/** How far before a date its label may start, on the same line. */
const LABEL_REACH = 32;

interface FoundDate {
  key: string;
  reader: number;
  at: number;
  label: 'birth' | 'own' | null;
}

function labelBefore(text: string, at: number): FoundDate['label'] {
  const line = text.slice(Math.max(0, at - LABEL_REACH), at).split(/[\r\n]/).pop() ?? '';
  if (BIRTH_LABEL.test(line)) return 'birth';
  if (OWN_DATE_LABEL.test(line)) return 'own';
  return null;
}

/**
 * The document's date: never one labelled as a birth date; the first one
 * labelled as the document's own date (visit, service, exam, decision,
 * "Date:"); failing that, the first of the first reader that finds one.
 */
function findDate(text: string, latestYear: number): string | null {
  const found: FoundDate[] = [];
  DATE_READERS.forEach((reader, index) => {
    for (const match of text.matchAll(reader.pattern)) {
      const parts = reader.parts(match, latestYear);
      if (parts === null || !isRealDate(parts, latestYear)) continue;
      found.push({ key: dateKey(parts), reader: index, at: match.index, label: labelBefore(text, match.index) });
    }
  });
  const candidates = found.filter((date) => date.label !== 'birth');
  const own = candidates.filter((date) => date.label === 'own').sort((a, b) => a.at - b.at)[0];
  if (own) return own.key;
  return candidates.sort((a, b) => a.reader - b.reader || a.at - b.at)[0]?.key ?? null;
}

function isRealDate([year, month, day]: DateParts, latestYear: number): boolean {
  if (year < 1940 || year > latestYear || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // February 30th would be stored as a date that never was; the form's date field could not show it.
  return new Date(Date.UTC(year, month - 1, day)).getUTCDate() === day;
}

function dateKey([year, month, day]: DateParts): string {
  return `${year}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}
