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
}

export const EVIDENCE_ITEMS: readonly EvidenceItem[] = [
  { label: 'DD-214 / separation docs', categories: ['DD-214 / Separation Docs'] },
  { label: 'Service treatment records', categories: ['Service Treatment Records'] },
  { label: 'Current diagnosis (medical records)', categories: ['VA Medical Records', 'Private Medical Records'] },
  { label: 'Nexus letter / DBQ', categories: ['Nexus Letters / DBQs'] },
  { label: 'Buddy / lay statement', categories: ['Buddy/Lay Statements'] },
  { label: 'Personal statement', categories: ['Personal Statements'] },
  { label: 'C&P exam', categories: [], appointmentType: 'C&P Exam' },
];

export interface EvidenceCheck {
  label: string;
  present: boolean;
}

type DocumentCategories = Pick<DocumentRecord, 'category' | 'categories'>;

export function evidenceChecklist(
  documents: readonly DocumentCategories[],
  appointments: readonly Pick<Appointment, 'apptType'>[],
): EvidenceCheck[] {
  const filed = new Set(documents.flatMap((doc) => [doc.category, ...(doc.categories ?? [])]));
  const types = new Set(appointments.map((appt) => appt.apptType));
  return EVIDENCE_ITEMS.map((item) => ({
    label: item.label,
    present:
      item.categories.some((category) => filed.has(category)) ||
      (item.appointmentType !== undefined && types.has(item.appointmentType)),
  }));
}
