// The import dialog's guess at what a file is: a category and a date read
// from the recognised text of its first page. Only the top of the page is
// looked at, where letterheads, form titles and dates sit; deeper down a
// date is more likely a cited record than the document's own.
import { ocrKind } from './ocrImages';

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

type DateReader = { pattern: RegExp; parts: (match: RegExpExecArray) => [number, number, number] | null };

// Tried in this order; within each, the first match that makes a real date wins.
const DATE_READERS: DateReader[] = [
  {
    // "June 3, 2019", "Sept. 5, 2020", "DEC 1 1999"
    pattern: /\b([a-z]{3,})\.?\s*(\d{1,2}),?\s+(\d{4})(?!\d)/gi,
    parts: (m) => {
      const word = m[1]!.toLowerCase();
      const month = MONTHS.findIndex((name) => name.startsWith(word.slice(0, 3)));
      // "Decision 3, 2019" is not December: the word must be the month's name or a shortening of it.
      if (month < 0 || !MONTHS[month]!.startsWith(word)) return null;
      return [Number(m[3]), month + 1, Number(m[2])];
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
];

function findDate(text: string, latestYear: number): string | null {
  for (const reader of DATE_READERS) {
    for (const match of text.matchAll(reader.pattern)) {
      const parts = reader.parts(match);
      if (parts !== null && isRealDate(parts, latestYear)) return dateKey(parts);
    }
  }
  return null;
}

function isRealDate([year, month, day]: [number, number, number], latestYear: number): boolean {
  if (year < 1940 || year > latestYear || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // February 30th would be stored as a date that never was; the form's date field could not show it.
  return new Date(Date.UTC(year, month - 1, day)).getUTCDate() === day;
}

function dateKey([year, month, day]: [number, number, number]): string {
  return `${year}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}
