import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { documentLine, HEADER_HITS, useDocumentSearch } from '../../state/documents';
import { moveHighlight, PLACEHOLDER_MS, searchNote, setSearchedText } from '../../state/headerSearch';
import { SEARCH_PLACEHOLDERS, SEARCH_SCOPE } from '../../rules/wording';
import { useFrame } from '../../frame/frame';
import { SearchIcon } from '../../ui/icons';
import { Isolated } from '../../ui';
import './headerSearch.css';

/** Cycles the example placeholders while `rotating` is true. */
function usePlaceholder(rotating: boolean): string {
  const [index, setIndex] = useState(0);
  useEffect(() => {
    if (!rotating) return;
    const timer = window.setInterval(() => setIndex((value) => (value + 1) % SEARCH_PLACEHOLDERS.length), PLACEHOLDER_MS);
    return () => window.clearInterval(timer);
  }, [rotating]);
  return SEARCH_PLACEHOLDERS[index] ?? SEARCH_PLACEHOLDERS[0];
}

/** The document search field of the header, with its drop-down of hits. */
export function HeaderSearch() {
  const frame = useFrame();
  const [text, setText] = useState('');
  const [focused, setFocused] = useState(false);
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const box = useRef<HTMLDivElement>(null);
  const listId = useId();
  // Re-searched after every change, so a deleted or newly readable document shows as it now is.
  const search = useDocumentSearch(text, undefined, frame.refresh);
  const hits = search.found.slice(0, HEADER_HITS);
  const placeholder = usePlaceholder(text === '' && !focused);
  const hasQuery = text.trim() !== '';

  // The document list card follows what was searched for; the field leaving (lock) clears it.
  useEffect(() => setSearchedText(search.searched), [search.searched]);
  useEffect(() => () => setSearchedText(''), []);
  useEffect(() => setHighlight(-1), [search.found]);

  // A click anywhere outside closes the list.
  useEffect(() => {
    if (!open) return;
    const onPointer = (event: PointerEvent) => {
      if (!box.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', onPointer);
    return () => document.removeEventListener('pointerdown', onPointer);
  }, [open]);

  function choose(id: number) {
    setOpen(false);
    frame.openDocument(id);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (!open) {
        setOpen(true);
        return;
      }
      setHighlight((current) => moveHighlight(current, event.key === 'ArrowDown' ? 1 : -1, hits.length));
    } else if (event.key === 'Enter') {
      const hit = hits[highlight];
      if (open && hit !== undefined) {
        event.preventDefault();
        choose(hit.id);
      }
    } else if (event.key === 'Escape' && open) {
      // Only this list closes; the key must not also close a panel behind it.
      event.stopPropagation();
      setOpen(false);
    }
  }

  const shown = open && hasQuery;
  const note = searchNote({ text, pending: search.pending, failure: search.failure, shown: hits.length, total: search.found.length });
  const optionId = (index: number) => `${listId}-${index}`;

  return (
    <div className="header-search" ref={box}>
      <SearchIcon />
      <input
        className="header-search-input"
        type="search"
        role="combobox"
        aria-label="Search documents"
        aria-expanded={shown}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={shown && highlight >= 0 ? optionId(highlight) : undefined}
        placeholder={placeholder}
        title={SEARCH_SCOPE}
        autoComplete="off"
        spellCheck={false}
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          setOpen(true);
        }}
        onFocus={() => setFocused(true)}
        onBlur={() => setFocused(false)}
        onClick={() => setOpen(true)}
        onKeyDown={onKeyDown}
        data-testid="header-search"
      />
      {shown && (
        <div className="header-search-dropdown" data-testid="header-search-results">
          <ul id={listId} role="listbox" aria-label="Documents found">
            {hits.map((hit, index) => (
              <li
                key={hit.id}
                id={optionId(index)}
                role="option"
                aria-selected={index === highlight}
                className={index === highlight ? 'active' : undefined}
                onMouseMove={() => setHighlight(index)}
                // Keep the focus in the field; the click opens the document.
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => choose(hit.id)}
              >
                <span className="header-search-title">{hit.title}</span>
                <span className="header-search-line">{documentLine(hit)}</span>
              </li>
            ))}
          </ul>
          {note !== null && (
            <p className="header-search-note" role="status">
              <Isolated text={note} />
            </p>
          )}
        </div>
      )}
    </div>
  );
}
