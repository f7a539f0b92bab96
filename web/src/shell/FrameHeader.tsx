import { useLayoutEffect, useRef } from 'react';
import { HeaderSearch } from '../screens/documents/HeaderSearch';
import { Button } from '../ui';
import type { PanelName } from '../frame/frame';
import { journalEntriesThisMonth } from '../rules/wording';
import { GearIcon, LockIcon } from '../ui/icons';

export interface FrameHeaderProps {
  journalThisMonth: number;
  onImport: () => void;
  onExport: () => void;
  onPanel: (name: PanelName) => void;
  onLock: () => void;
}

/**
 * A word a narrow header leaves out of sight. It stays in the button's name,
 * so "Import" still reads "Import files" to assistive technology and to
 * voice control.
 */
function Spare({ children }: { children: string }) {
  return <span className="header-spare">{children}</span>;
}

/**
 * The main frame's header: the name, the document search and the main
 * actions. It stays at the top while the page scrolls, in one row on a wide
 * window; a narrow one (or large text) moves the search to a row of its own
 * and shortens the labels to their first word, so it never takes more than two.
 */
export function FrameHeader({ journalThisMonth, onImport, onExport, onPanel, onLock }: FrameHeaderProps) {
  const badgeText = journalEntriesThisMonth(journalThisMonth);
  const header = useRef<HTMLElement>(null);

  // Whatever is brought into view (a jump, a focused field) stops below the
  // header rather than behind it, however many rows it takes.
  useLayoutEffect(() => {
    const element = header.current;
    if (element === null) return;
    const root = document.documentElement;
    const measure = () => root.style.setProperty('--header-height', `${element.offsetHeight}px`);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => {
      observer.disconnect();
      root.style.removeProperty('--header-height');
    };
  }, []);

  return (
    <header ref={header} className="frame-header" data-testid="frame-header">
      <div className="frame-header-bar">
        <h1 className="brand">Quillbrook</h1>
        <div className="header-search-slot">
          <HeaderSearch />
        </div>
        <nav className="header-actions" aria-label="Main">
          <Button title="Add documents to your vault (or drag files anywhere into this window)" onClick={onImport}>
            Import<Spare> files</Spare>
          </Button>
          <Button
            title="Bundle copies of your documents and summaries into one folder, or build a VSO handoff packet"
            onClick={onExport}
          >
            Export<Spare> files</Spare>
          </Button>
          <Button
            title="Ratings, pay, BAH, and your documents/journal/appointments by claimed condition"
            onClick={() => onPanel('conditions')}
          >
            Benefits<Spare> &amp; conditions</Spare>
          </Button>
          <Button title={journalThisMonth > 0 ? `Symptom journal: ${badgeText}` : 'Symptom journal'} onClick={() => onPanel('journal')}>
            <Spare>Symptom </Spare>Journal
            {journalThisMonth > 0 && (
              <span className="badge" data-testid="journal-badge" title={badgeText}>
                <span aria-hidden="true">{journalThisMonth}</span>
                <span className="visually-hidden"> ({badgeText})</span>
              </span>
            )}
          </Button>
          <Button title="Settings" onClick={() => onPanel('settings')}>
            <GearIcon />
            <span className="visually-hidden">Settings</span>
          </Button>
          <Button title="Lock vault" onClick={onLock}>
            <LockIcon />
            Lock
          </Button>
        </nav>
      </div>
    </header>
  );
}
