// The document search shared by the header field and the command palette.
import { useDeferredValue, useEffect, useRef, useState } from 'react';
import { call } from '../bridge/commands';
import { useCommand, useCommandReader, type CommandQuery } from './data';
import { DEFAULT_SORT } from '../rules/documentList';
import { formatDate } from '../rules/dates';
import type { DocumentFilter, DocumentRecord } from '../rules/records';

export type { DocumentFilter };

/** One request per pause in typing, not per key. */
export const SEARCH_PAUSE_MS = 180;
export const HEADER_HITS = 8;
export const PALETTE_HITS = 6;
/**
 * The header's answer is the document list's too (same text, same order): the
 * list takes an answer this fresh as it is, and a search joins one on its way.
 */
export const SEARCH_REUSE_MS = 2000;

/** Newest first, as the header search lists them; every match when no limit is given. */
export const searchFilter = (text: string, limit?: number): DocumentFilter => ({
  search: text.trim(),
  sort: 'addedAt',
  descending: true,
  ...(limit !== undefined ? { limit } : {}),
});

/**
 * Every document of the vault, in the document list's first order. The list
 * card, the timeline, the coverage chart and the handoff dialog all read
 * this one filter, so the whole list crosses the bridge once and is shared.
 */
export const ALL_DOCUMENTS: DocumentFilter = { sort: DEFAULT_SORT.column, descending: DEFAULT_SORT.descending };

/** The whole vault's documents, shared with every card that shows them all. */
export function useAllDocuments(): CommandQuery<'list_documents'> {
  return useCommand('list_documents', { filter: ALL_DOCUMENTS });
}

/**
 * The same list for cards that draw a summary of all of it (the timeline,
 * the coverage chart). They take each new list one render later, so the
 * document list's first rows are not held back behind thousands of dated
 * lines; until then they read as still loading.
 */
export function useAllDocumentsLater(): { data: DocumentRecord[] | undefined; isPending: boolean } {
  const query = useAllDocuments();
  const data = useDeferredValue(query.data);
  return { data, isPending: data === undefined && !query.isError };
}

export const documentCount = (): Promise<number> => call('document_count');

/** A hit's second line: its category, and its date when it has one. */
export function documentLine(document: DocumentRecord): string {
  return document.docDate ? `${document.category} · ${formatDate(document.docDate)}` : document.category;
}

export interface DocumentSearch {
  /** The text the results answer; empty before any search. */
  searched: string;
  found: DocumentRecord[];
  /** A search is waiting for the pause or the answer. */
  pending: boolean;
  /** The last search's failure, or null. */
  failure: unknown;
}

const EMPTY: DocumentSearch = { searched: '', found: [], pending: false, failure: null };

/**
 * Searches for `text` once typing pauses. A newer text cancels the pending
 * search, and the late answer of an older one is dropped. A new `version`
 * (records changed) searches the same text again, quietly: the hits shown
 * stay until the fresh ones arrive.
 */
export function useDocumentSearch(text: string, limit?: number, version = 0): DocumentSearch {
  const query = text.trim();
  const [state, setState] = useState<DocumentSearch>(EMPTY);
  const lastQuery = useRef('');
  const read = useCommandReader(SEARCH_REUSE_MS);

  useEffect(() => {
    const typed = query !== lastQuery.current;
    lastQuery.current = query;
    if (query === '') {
      setState(EMPTY);
      return;
    }
    let current = true;
    if (typed) setState((previous) => ({ ...previous, pending: true, failure: null }));
    const timer = window.setTimeout(() => {
      read('list_documents', { filter: searchFilter(query, limit) }).then(
        (found) => current && setState({ searched: query, found, pending: false, failure: null }),
        (failure: unknown) => current && setState({ searched: query, found: [], pending: false, failure }),
      );
    }, SEARCH_PAUSE_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [query, limit, version, read]);

  return state;
}
