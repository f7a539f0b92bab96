import { useEffect, useState } from 'react';
import { call, toCommandError } from '../../lib/bridge';
import { documentCount, listDocuments } from '../../lib/documents';
import type { SortState } from '../../lib/documentList';
import type { DocumentRecord } from '../../lib/records';
import { useFrame } from '../../shell/frame';
import type { Facets } from './FacetColumns';

export interface DocumentListData {
  documents: DocumentRecord[] | null;
  facets: Facets;
  /** Documents in the whole vault, whatever the filters. */
  total: number | null;
  featured: ReadonlySet<number>;
  error: string | null;
}

const NO_FACETS: Facets = { categories: new Map(), tags: [] };

/** The list for the chosen filters and order, with the counts beside it; reloads after every change. */
export function useDocumentList(category: string | null, tag: string | null, sort: SortState): DocumentListData {
  const { refresh } = useFrame();
  const [documents, setDocuments] = useState<DocumentRecord[] | null>(null);
  const [facets, setFacets] = useState<Facets>(NO_FACETS);
  const [total, setTotal] = useState<number | null>(null);
  const [featured, setFeatured] = useState<ReadonlySet<number>>(new Set());
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    listDocuments({
      ...(category !== null ? { category } : {}),
      ...(tag !== null ? { tag } : {}),
      sort: sort.column,
      descending: sort.descending,
    }).then(
      (found) => {
        if (!current) return;
        setDocuments(found);
        setError(null);
      },
      (reason: unknown) => current && setError(toCommandError(reason).message),
    );
    return () => {
      current = false;
    };
  }, [refresh, category, tag, sort.column, sort.descending]);

  useEffect(() => {
    let current = true;
    Promise.all([
      call<{ category: string; count: number }[]>('category_counts'),
      call<{ name: string; count: number }[]>('list_tags'),
      documentCount(),
      call<DocumentRecord[]>('list_featured_documents'),
    ]).then(
      ([categories, tags, count, pinned]) => {
        if (!current) return;
        setFacets({ categories: new Map(categories.map((entry) => [entry.category, entry.count])), tags });
        setTotal(count);
        setFeatured(new Set(pinned.map((document) => document.id)));
      },
      (reason: unknown) => current && setError(toCommandError(reason).message),
    );
    return () => {
      current = false;
    };
  }, [refresh]);

  return { documents, facets, total, featured, error };
}
