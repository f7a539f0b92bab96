// The document search shared by the header field and the command palette.
import { call } from './commands';
import type { DocumentFilter, DocumentRecord } from './records';

export type { DocumentFilter };

export const listDocuments = (filter: DocumentFilter): Promise<DocumentRecord[]> =>
  call('list_documents', { filter });

/** Newest first, as the header search lists them. */
export const searchDocuments = (text: string, limit: number): Promise<DocumentRecord[]> =>
  listDocuments({ search: text.trim(), sort: 'addedAt', descending: true, limit });

export const documentCount = (): Promise<number> => call('document_count');
