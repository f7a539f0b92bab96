import { useMemo } from 'react';
import { useCommand } from '../../state/data';
import { SEARCH_REUSE_MS } from '../../state/documents';
import { useSearchedText } from '../../state/headerSearch';
import type { SortState } from '../../rules/documentList';
import type { Document } from '../../rules/records';
import type { Facets } from './FacetColumns';

export interface DocumentListData {
  documents: Document[] | null;
  facets: Facets;
  /** Documents in the whole vault, whatever the filters. */
  total: number | null;
  featured: ReadonlySet<number>;
  error: string | null;
}

/**
 * The list for the chosen filters, the header search text and the order, with
 * the counts beside it; reloads after every change.
 */
export function useDocumentList(category: string | null, tag: string | null, sort: SortState): DocumentListData {
  const search = useSearchedText();
  const list = useCommand(
    'list_documents',
    {
      filter: {
        ...(category !== null ? { category } : {}),
        ...(tag !== null ? { tag } : {}),
        ...(search !== '' ? { search } : {}),
        sort: sort.column,
        descending: sort.descending,
      },
    },
    { reuseMs: SEARCH_REUSE_MS },
  );
  const categories = useCommand('category_counts', {});
  const tags = useCommand('list_tags', {});
  const total = useCommand('document_count', {});
  const pinned = useCommand('list_featured_documents', {});

  const facets = useMemo<Facets>(
    () => ({
      categories: new Map((categories.data ?? []).map((entry) => [entry.category, entry.count])),
      tags: tags.data ?? [],
    }),
    [categories.data, tags.data],
  );
  const featured = useMemo(() => new Set((pinned.data ?? []).map((document) => document.id)), [pinned.data]);
  const failed = [list, categories, tags, total, pinned].find((query) => query.error);
  return {
    documents: list.data ?? null,
    facets,
    total: total.data ?? null,
    featured,
    error: failed?.error?.message ?? null,
  };
}
