// The drawer's editable copy of a document, and what "Save changes" sends.
import type { DocumentRecord } from '../../rules/records';
import { parseTags } from '../../rules/documentList';

export interface Draft {
  title: string;
  categories: string[];
  docDate: string;
  relatedConditionId: number | null;
  tags: string;
  notes: string;
}

export function draftOf(document: DocumentRecord): Draft {
  return {
    title: document.title,
    categories: document.categories.length > 0 ? [...document.categories] : [document.category],
    docDate: document.docDate ?? '',
    relatedConditionId: document.relatedConditionId,
    tags: document.tags.join(', '),
    notes: document.notes ?? '',
  };
}

export function sameDraft(a: Draft, b: Draft): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

/** The patch for update_document: every edited field, empty texts as null. */
export function patchOf(draft: Draft) {
  return {
    title: draft.title.trim(),
    category: draft.categories[0] ?? 'Other',
    extraCategories: draft.categories.slice(1),
    docDate: draft.docDate === '' ? null : draft.docDate,
    notes: draft.notes === '' ? null : draft.notes,
    relatedConditionId: draft.relatedConditionId,
  };
}

export const tagsOf = (draft: Draft): string[] => parseTags(draft.tags);
