import { useEffect, useId, useState, type MouseEvent } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { hostCall } from '../../bridge/commands';
import { DEFAULT_SORT, nextSort } from '../../rules/documentList';
import { useTransientMessage } from '../../state/hooks';
import { WORDS } from '../../rules/wording';
import { isMac } from '../../rules/platform';
import { EMPTY_SELECTION, isTypingTarget, keepShown, selectAll, selectRange, toggleRow } from '../../rules/selection';
import { useFrame } from '../../frame/frame';
import { Button, ErrorBox } from '../../ui';
import { CardActions } from '../dashboard/CardActions';
import { AddTagsDialog } from './AddTagsDialog';
import { ConfirmAction } from './ConfirmAction';
import { DELETE_MANY_TEXT, deleteDocuments, deleteQuestion, exportCopies } from './documentActions';
import { DocumentTable } from './DocumentTable';
import { useToggleFeatured } from './FeatureStar';
import { FacetColumns } from './FacetColumns';
import { SelectionBar } from './SelectionBar';
import { useDocumentList } from './useDocumentList';
import './documents.css';

/** How long "Exported …" and "Deleted …" stay. */
const RESULT_MS = 4000;

/** The full document list with its filters, order and selection. */
export function AllDocumentsCard() {
  const frame = useFrame();
  const toggleFeatured = useToggleFeatured();
  const [category, setCategory] = useState<string | null>(null);
  const [tag, setTag] = useState<string | null>(null);
  const [sort, setSort] = useState(DEFAULT_SORT);
  const [selection, setSelection] = useState(EMPTY_SELECTION);
  const [dialog, setDialog] = useState<'tags' | 'delete' | null>(null);
  // Only a narrow card folds the filters away (documents.css); a wide one always shows them.
  const [filtersOpen, setFiltersOpen] = useState(false);
  const [actionError, setActionError] = useState<string | null>(null);
  const [result, showResult] = useTransientMessage(RESULT_MS);
  const facetsId = useId();
  const { documents, facets, total, featured, error } = useDocumentList(category, tag, sort);
  const shownIds = (documents ?? []).map((document) => document.id);
  const selectedIds = shownIds.filter((id) => selection.ids.has(id));

  // A reload or a new filter drops rows that are no longer shown from the selection.
  useEffect(() => setSelection((current) => keepShown(current, shownIds)), [documents]);

  // Ctrl/Cmd+A, Escape and Delete act on the list unless the user is typing or a dialog is open.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isTypingTarget(event.target) || document.querySelector('dialog[open]') !== null) return;
      const command = isMac() ? event.metaKey : event.ctrlKey;
      if (command && !event.altKey && event.key.toLowerCase() === 'a') {
        event.preventDefault();
        setSelection(selectAll(shownIds));
      } else if (event.key === 'Escape' && selection.ids.size > 0) {
        setSelection(EMPTY_SELECTION);
      } else if (event.key === 'Delete' && selectedIds.length > 0) {
        setDialog('delete');
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });

  function onRowClick(id: number, event: MouseEvent) {
    const command = isMac() ? event.metaKey : event.ctrlKey;
    if (event.shiftKey) setSelection(selectRange(selection, shownIds, id, command));
    else if (command) setSelection(toggleRow(selection, id));
    else frame.openDocument(id);
  }

  function onCheck(id: number, event: MouseEvent) {
    const command = isMac() ? event.metaKey : event.ctrlKey;
    setSelection(event.shiftKey ? selectRange(selection, shownIds, id, command) : toggleRow(selection, id));
  }


  async function onExport() {
    setActionError(null);
    try {
      const folder = await hostCall('dialog_open', { title: 'Export to folder', directory: true, multiple: false });
      const destDir = Array.isArray(folder) ? folder[0] : folder;
      if (typeof destDir !== 'string' || destDir === '') return;
      showResult(await exportCopies(selectedIds, destDir));
    } catch (reason) {
      setActionError(toCommandError(reason).message);
    }
  }

  const empty = documents !== null && documents.length === 0;
  return (
    <div className={`all-documents${filtersOpen ? ' filters-open' : ''}`}>
      <FacetColumns id={facetsId} facets={facets} total={total} category={category} tag={tag} onCategory={setCategory} onTag={setTag} />
      <div className="doc-main">
        <div className="doc-top-line">
          <p className="doc-scope" data-testid="document-scope">
            {category ?? 'All documents'}
            {tag !== null && ` · #${tag}`}
          </p>
          <Button
            variant="quiet"
            className="facet-toggle"
            aria-expanded={filtersOpen}
            aria-controls={facetsId}
            onClick={() => setFiltersOpen((open) => !open)}
          >
            {filtersOpen ? 'Hide filters' : 'Filters'}
          </Button>
          {(category !== null || tag !== null) && (
            <Button
              variant="quiet"
              onClick={() => {
                setCategory(null);
                setTag(null);
              }}
            >
              {WORDS.clearFilter}
            </Button>
          )}
        </div>
        <CardActions>
          <Button onClick={frame.importFiles}>Import files</Button>
        </CardActions>
        <ErrorBox message={error ?? actionError} />
        {result && (
          <p className="success-line" role="status">
            {result}
          </p>
        )}
        {selectedIds.length > 0 && (
          <SelectionBar
            count={selectedIds.length}
            shown={shownIds.length}
            onAddTags={() => setDialog('tags')}
            onExport={() => void onExport()}
            onDelete={() => setDialog('delete')}
            onSelectAll={() => setSelection(selectAll(shownIds))}
            onClear={() => setSelection(EMPTY_SELECTION)}
          />
        )}
        {empty && total === 0 && (
          <div className="empty-state">
            <h3>Your vault is empty</h3>
            <p>Drag files anywhere into this window, or click Import files. Everything is encrypted the moment it enters the vault.</p>
          </div>
        )}
        {empty && total !== 0 && (
          <div className="empty-state">
            <h3>Nothing matches these filters</h3>
            <p>Try clearing the search or filters.</p>
          </div>
        )}
        {documents !== null && documents.length > 0 && (
          <DocumentTable
            documents={documents}
            selected={selection.ids}
            featured={featured}
            sort={sort}
            onSort={(column) => setSort((current) => nextSort(current, column))}
            onRowClick={onRowClick}
            onCheck={onCheck}
            onFeature={toggleFeatured}
          />
        )}
      </div>
      {dialog === 'tags' && (
        <AddTagsDialog
          ids={selectedIds}
          onClose={() => setDialog(null)}
          onDone={() => {
            setDialog(null);
            frame.changed();
          }}
        />
      )}
      {dialog === 'delete' && (
        <ConfirmAction
          title={deleteQuestion(selectedIds.length)}
          busyLabel="Deleting…"
          onCancel={() => setDialog(null)}
          onConfirm={async () => {
            const message = await deleteDocuments(selectedIds);
            setDialog(null);
            setSelection(EMPTY_SELECTION);
            showResult(message);
            frame.changed();
          }}
        >
          {DELETE_MANY_TEXT}
        </ConfirmAction>
      )}
    </div>
  );
}
