import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { isFeatureAbsent } from '../../bridge/absent';
import { documentLine, PALETTE_HITS, useDocumentSearch } from '../../state/documents';
import { isMac } from '../../rules/platform';
import type { DocumentRecord } from '../../rules/records';
import { Isolated, Modal } from '../../ui';
import { matchingActions, paletteStatus, type PaletteAction } from './actions';

type Row = { type: 'action'; action: PaletteAction } | { type: 'document'; document: DocumentRecord };

export interface CommandPaletteProps {
  onClose: () => void;
  onAction: (action: PaletteAction) => void;
  onDocument: (document: DocumentRecord) => void;
}

export function CommandPalette({ onClose, onAction, onDocument }: CommandPaletteProps) {
  const [text, setText] = useState('');
  const search = useDocumentSearch(text, PALETTE_HITS);
  const [active, setActive] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  const titleId = useId();
  const listId = useId();

  const documents = useMemo(() => search.found.slice(0, PALETTE_HITS), [search.found]);
  // A back end without document search yet is not a failure worth telling.
  const searchFailed = search.failure !== null && !isFeatureAbsent(search.failure);
  const pending = search.pending;

  const actions = useMemo(() => matchingActions(text), [text]);
  const rows: Row[] = useMemo(
    () => [
      ...actions.map((action): Row => ({ type: 'action', action })),
      ...documents.map((document): Row => ({ type: 'document', document })),
    ],
    [actions, documents],
  );
  const selected = rows.length === 0 ? -1 : Math.min(active, rows.length - 1);

  useEffect(() => setActive(0), [text]);

  const optionId = (index: number) => `${listId}-${index}`;

  // At large text sizes the list scrolls; keep the row the arrows reached in view.
  useEffect(() => {
    if (selected >= 0) document.getElementById(optionId(selected))?.scrollIntoView({ block: 'nearest' });
  });

  function run(row: Row | undefined) {
    if (row === undefined) return;
    onClose();
    if (row.type === 'action') onAction(row.action);
    else onDocument(row.document);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (rows.length === 0) return;
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setActive((selected + step + rows.length) % rows.length);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      run(rows[selected]);
    }
  }

  const status = paletteStatus({ pending, results: rows.length, text, searchFailed });

  function renderRow(row: Row, index: number) {
    const isActive = index === selected;
    const common = {
      id: optionId(index),
      role: 'option' as const,
      'aria-selected': isActive,
      className: `palette-row${isActive ? ' active' : ''}`,
      onMouseMove: () => setActive(index),
      // Keep the focus in the field; the click runs the row.
      onMouseDown: (event: MouseEvent) => event.preventDefault(),
      onClick: () => run(row),
    };
    if (row.type === 'action') {
      return (
        <li key={`a-${row.action.id}`} {...common}>
          <span className="palette-label">{row.action.label}</span>
          {row.action.hint && <span className="palette-hint">{row.action.hint}</span>}
        </li>
      );
    }
    return (
      <li key={`d-${row.document.id}`} {...common}>
        <span className="palette-label">{row.document.title}</span>
        <span className="palette-hint">{documentLine(row.document)}</span>
      </li>
    );
  }

  return (
    <Modal className="dialog palette" labelledBy={titleId} onDismiss={onClose} initialFocus={input} testId="palette">
      <h2 id={titleId} className="visually-hidden">
        Go to
      </h2>
      <div className="palette-field">
        <input
          ref={input}
          className="input palette-input"
          role="combobox"
          aria-expanded="true"
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={selected >= 0 ? optionId(selected) : undefined}
          aria-label="Go to a section, or search your documents"
          placeholder="Go to a section, or search your documents"
          autoComplete="off"
          spellCheck={false}
          value={text}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={onKeyDown}
        />
      </div>
      <div className="palette-results" id={listId} role="listbox" aria-label="Results">
        {actions.length > 0 && (
          <ul role="group" aria-label="Go to" className="palette-group">
            <li role="presentation" className="palette-heading" aria-hidden="true">
              Go to
            </li>
            {actions.map((action, index) => renderRow({ type: 'action', action }, index))}
          </ul>
        )}
        {documents.length > 0 && (
          <ul role="group" aria-label="Documents" className="palette-group">
            <li role="presentation" className="palette-heading" aria-hidden="true">
              Documents
            </li>
            {documents.map((document, index) => renderRow({ type: 'document', document }, actions.length + index))}
          </ul>
        )}
      </div>
      <p className="palette-status" role="status">
        <Isolated text={status} />
      </p>
      <footer className="palette-footer">
        <span>Arrow keys to move, Enter to open, Esc to close</span>
        <kbd>{isMac() ? '⌘K' : 'Ctrl K'}</kbd>
      </footer>
    </Modal>
  );
}
