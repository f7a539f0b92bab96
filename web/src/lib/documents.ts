// The document search shared by the header field and the command palette.
import { call } from './bridge';
import type { DocumentRecord } from './records';

export interface DocumentFilter {
  category?: string;
  tag?: string;
  search?: string;
  favoritesOnly?: boolean;
  relatedConditionId?: number;
  missingText?: boolean;
  sort?: 'title' | 'docDate' | 'addedAt';
  descending?: boolean;
  limit?: number;
}

export const listDocuments = (filter: DocumentFilter): Promise<DocumentRecord[]> =>
  call<DocumentRecord[]>('list_documents', { filter });

/** Newest first, as the header search lists them. */
export const searchDocuments = (text: string, limit: number): Promise<DocumentRecord[]> =>
  listDocuments({ search: text.trim(), sort: 'addedAt', descending: true, limit });

export const documentCount = (): Promise<number> => call<number>('document_count');
