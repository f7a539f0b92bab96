import { useVirtualizer } from '@tanstack/react-virtual';
import { useRef, type MouseEvent } from 'react';
import { sortMark, type SortColumn, type SortState } from '../../lib/documentList';
import type { DocumentRecord } from '../../lib/records';
import { DocumentRow } from './DocumentRow';

interface DocumentTableProps {
  documents: readonly DocumentRecord[];
  selected: ReadonlySet<number>;
  featured: ReadonlySet<number>;
  sort: SortState;
  onSort: (column: SortColumn) => void;
  onRowClick: (id: number, event: MouseEvent) => void;
  onCheck: (id: number, event: MouseEvent) => void;
  onFeature: (id: number) => void;
}

const SORTABLE: { column: SortColumn; label: string }[] = [
  { column: 'title', label: 'Title' },
  { column: 'docDate', label: 'Doc date' },
  { column: 'addedAt', label: 'Added' },
];

/**
 * The list itself. Only the rows in view (and a few either side) are in the
 * page, so ten thousand documents scroll as smoothly as ten.
 */
export function DocumentTable({ documents, selected, featured, sort, onSort, onRowClick, onCheck, onFeature }: DocumentTableProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const rows = useVirtualizer({
    count: documents.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => 56,
    overscan: 8,
    getItemKey: (index) => documents[index]!.id,
  });

  const heading = (column: SortColumn) => {
    const item = SORTABLE.find((entry) => entry.column === column)!;
    const mark = sortMark(sort, column);
    return (
      <span role="columnheader" aria-sort={mark === '' ? 'none' : sort.descending ? 'descending' : 'ascending'} className={`doc-head-${column}`}>
        <button type="button" className="sort-button" onClick={() => onSort(column)}>
          {item.label}
          <span aria-hidden="true">{mark === '' ? '' : ` ${mark}`}</span>
        </button>
      </span>
    );
  };

  return (
    <div role="table" aria-label="All documents" aria-rowcount={documents.length + 1} className="doc-table">
      <div role="rowgroup">
        <div role="row" className="doc-row doc-head">
          <span role="columnheader" className="doc-cell-check">
            <span className="visually-hidden">Selected</span>
          </span>
          <span role="columnheader" className="doc-cell-star">
            <span className="visually-hidden">Featured</span>
          </span>
          {heading('title')}
          <span role="columnheader">Category</span>
          {heading('docDate')}
          {heading('addedAt')}
        </div>
      </div>
      <div ref={scroller} className="doc-scroller" data-testid="document-scroller">
        <div role="rowgroup" className="doc-body" style={{ height: rows.getTotalSize() }}>
          {rows.getVirtualItems().map((item) => {
            const document = documents[item.index]!;
            return (
              <div
                key={item.key}
                data-index={item.index}
                ref={rows.measureElement}
                role="none"
                className="doc-row-slot"
                style={{ transform: `translateY(${item.start}px)` }}
              >
                <DocumentRow
                  document={document}
                  rowIndex={item.index + 2}
                  selected={selected.has(document.id)}
                  featured={featured.has(document.id)}
                  onRowClick={onRowClick}
                  onCheck={onCheck}
                  onFeature={onFeature}
                />
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}
