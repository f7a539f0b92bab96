// The evidence checklist of a condition: which common kinds of record the
// user has filed under it. A tracker of what is gathered, never a statement
// of what a claim needs.

import type { Appointment, DocumentRecord } from './records';

export interface EvidenceItem {
  label: string;
  /** Document categories that satisfy the item (primary or extra). */
  categories: readonly string[];
  /** An appointment of this type satisfies the item. */
  appointmentType?: string;
  /**
   * The record concerns the whole claim, not one condition (separation
   * papers, service treatment records): one anywhere in the vault counts
   * for every condition.
   */
  wholeClaim?: boolean;
}

export const EVIDENCE_ITEMS: readonly EvidenceItem[] = [
  { label: 'DD-214 / separation docs', categories: ['DD-214 / Separation Docs'], wholeClaim: true },
  { label: 'Service treatment records', categories: ['Service Treatment Records'], wholeClaim: true },
  { label: 'Current diagnosis (medical records)', categories: ['VA Medical Records', 'Private Medical Records'] },
  { label: 'Nexus letter / DBQ', categories: ['Nexus Letters / DBQs'] },
  { label: 'Buddy / lay statement', categories: ['Buddy/Lay Statements'] },
  { label: 'Personal statement', categories: ['Personal Statements'] },
  { label: 'C&P exam', categories: [], appointmentType: 'C&P Exam' },
];

/** Said of an item the vault holds under another condition or none, instead of calling it missing. */
export const ELSEWHERE_NOTE = 'in the vault, not filed under this condition';

/**
 * gathered: filed under the condition (or, for the whole claim, anywhere);
 * elsewhere: in the vault, but not filed under this condition; missing: neither.
 */
export type EvidenceState = 'gathered' | 'elsewhere' | 'missing';

export interface EvidenceCheck {
  label: string;
  present: boolean;
  state: EvidenceState;
}

type DocumentCategories = Pick<DocumentRecord, 'category' | 'categories'>;

const categoriesOf = (documents: readonly DocumentCategories[]) =>
  new Set(documents.flatMap((doc) => [doc.category, ...(doc.categories ?? [])]));

/**
 * The checklist of one condition from the documents and appointments filed
 * under it, and every document of the vault (for what is there but filed
 * elsewhere).
 */
export function evidenceChecklist(
  documents: readonly DocumentCategories[],
  appointments: readonly Pick<Appointment, 'apptType'>[],
  vault: readonly DocumentCategories[] = [],
): EvidenceCheck[] {
  const filed = categoriesOf(documents);
  const held = categoriesOf(vault);
  const types = new Set(appointments.map((appt) => appt.apptType));
  return EVIDENCE_ITEMS.map((item) => {
    const inFile =
      item.categories.some((category) => filed.has(category)) ||
      (item.appointmentType !== undefined && types.has(item.appointmentType));
    const inVault = item.categories.some((category) => held.has(category));
    const state: EvidenceState =
      inFile || (item.wholeClaim === true && inVault) ? 'gathered' : inVault ? 'elsewhere' : 'missing';
    return { label: item.label, present: state === 'gathered', state };
  });
}
