import { memo, type MouseEvent } from 'react';
import { categoryCell } from '../../rules/categories';
import { formatDate } from '../../rules/dates';
import type { DocumentRecord } from '../../rules/records';
import { FeatureStar } from './FeatureStar';

interface DocumentRowProps {
  document: DocumentRecord;
  /** Position among all rows (the heading is 1), for assistive technology: only some rows are in the page. */
  rowIndex: number;
  selected: boolean;
  featured: boolean;
  onRowClick: (id: number, event: MouseEvent) => void;
  onCheck: (id: number, event: MouseEvent) => void;
  onFeature: (id: number) => Promise<unknown>;
}

/**
 * One line of the document list. A plain click opens the document; the modifiers select.
 * Memoised: while the list scrolls only the rows coming into view render.
 */
export const DocumentRow = memo(function DocumentRow({
  document,
  rowIndex,
  selected,
  featured,
  onRowClick,
  onCheck,
  onFeature,
}: DocumentRowProps) {
  const category = categoryCell(document.categories, document.category);
  return (
    <div
      role="row"
      aria-rowindex={rowIndex}
      aria-selected={selected}
      className={`doc-row${selected ? ' selected' : ''}`}
      data-testid="document-row"
      data-id={document.id}
      onClick={(event) => onRowClick(document.id, event)}
    >
      <span role="cell" className="doc-cell-check">
        <input
          type="checkbox"
          checked={selected}
          aria-label={`Select ${document.title}`}
          onClick={(event) => {
            event.stopPropagation();
            onCheck(document.id, event);
          }}
          onChange={() => undefined}
        />
      </span>
      <span role="cell" className="doc-cell-star">
        <FeatureStar title={document.title} featured={featured} onToggle={() => onFeature(document.id)} />
      </span>
      <span role="cell" className="doc-cell-title">
        <button type="button" className="doc-title" title={document.title}>
          {document.title}
        </button>
        {document.tags.slice(0, 3).map((tag) => (
          <span key={tag} className="tag-chip">
            {tag}
          </span>
        ))}
      </span>
      <span role="cell" className="doc-cell-category" title={category.tooltip}>
        {category.text}
      </span>
      <span role="cell" className="doc-cell-date">
        {document.docDate ? formatDate(document.docDate) : '—'}
      </span>
      <span role="cell" className="doc-cell-date">
        {formatDate(document.addedAt)}
      </span>
    </div>
  );
});
