import type { MouseEvent } from 'react';
import { sortMark, type SortColumn, type SortState } from '../../rules/documentList';
import type { DocumentRecord } from '../../rules/records';
import { VirtualSlots } from '../../ui';
import { DocumentRow } from './DocumentRow';

interface DocumentTableProps {
  documents: readonly DocumentRecord[];
  selected: ReadonlySet<number>;
  featured: ReadonlySet<number>;
  sort: SortState;
  onSort: (column: SortColumn) => void;
  onRowClick: (id: number, event: MouseEvent) => void;
  onCheck: (id: number, event: MouseEvent) => void;
  onFeature: (id: number) => Promise<unknown>;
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
      <VirtualSlots
        count={documents.length}
        estimateSize={() => 56}
        itemKey={(index) => documents[index]!.id}
        scrollerClassName="doc-scroller"
        scrollerTestId="document-scroller"
        bodyRole="rowgroup"
        bodyClassName="doc-body"
        slotRole="none"
        slotClassName={() => 'doc-row-slot'}
      >
        {(index) => {
          const document = documents[index]!;
          return (
            <DocumentRow
              document={document}
              rowIndex={index + 2}
              selected={selected.has(document.id)}
              featured={featured.has(document.id)}
              onRowClick={onRowClick}
              onCheck={onCheck}
              onFeature={onFeature}
            />
          );
        }}
      </VirtualSlots>
    </div>
  );
}
