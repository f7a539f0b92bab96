import type { MouseEvent } from 'react';
import { categoryCell } from '../../lib/categories';
import { formatDate } from '../../lib/dates';
import type { DocumentRecord } from '../../lib/records';

interface DocumentRowProps {
  document: DocumentRecord;
  /** Position among all rows (the heading is 1), for assistive technology: only some rows are in the page. */
  rowIndex: number;
  selected: boolean;
  featured: boolean;
  onClick: (event: MouseEvent) => void;
  onCheck: (event: MouseEvent) => void;
  onFeature: () => void;
}

/** One line of the document list. A plain click opens the document; the modifiers select. */
export function DocumentRow({ document, rowIndex, selected, featured, onClick, onCheck, onFeature }: DocumentRowProps) {
  const category = categoryCell(document.categories, document.category);
  return (
    <div
      role="row"
      aria-rowindex={rowIndex}
      aria-selected={selected}
      className={`doc-row${selected ? ' selected' : ''}`}
      data-testid="document-row"
      data-id={document.id}
      onClick={onClick}
    >
      <span role="cell" className="doc-cell-check">
        <input
          type="checkbox"
          checked={selected}
          aria-label={`Select ${document.title}`}
          onClick={(event) => {
            event.stopPropagation();
            onCheck(event);
          }}
          onChange={() => undefined}
        />
      </span>
      <span role="cell" className="doc-cell-star">
        <button
          type="button"
          className={`star-button${featured ? ' on' : ''}`}
          aria-pressed={featured}
          title={featured ? 'Unpin from featured' : 'Pin to featured'}
          aria-label={`${featured ? 'Unpin from featured' : 'Pin to featured'}: ${document.title}`}
          onClick={(event) => {
            event.stopPropagation();
            onFeature();
          }}
        >
          {featured ? '★' : '☆'}
        </button>
      </span>
      <span role="cell" className="doc-cell-title">
        <button type="button" className="doc-title" title={document.title}>
          {document.isFavorite && (
            <span className="favorite-mark" aria-label="Favorite">
              ★{' '}
            </span>
          )}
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
}
