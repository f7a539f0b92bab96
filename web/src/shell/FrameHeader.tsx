import { HeaderSearch } from '../screens/documents/HeaderSearch';
import { Button } from '../ui';
import type { PanelName } from './frame';
import { GearIcon, LockIcon } from './icons';

export interface FrameHeaderProps {
  journalThisMonth: number;
  onImport: () => void;
  onExport: () => void;
  onPanel: (name: PanelName) => void;
  onLock: () => void;
}

/** The main frame's header: the name, the document search and the main actions. */
export function FrameHeader({ journalThisMonth, onImport, onExport, onPanel, onLock }: FrameHeaderProps) {
  return (
    <header className="frame-header">
      <div className="brand">Quillbrook</div>
      <div className="header-search-slot">
        <HeaderSearch />
      </div>
      <nav className="header-actions" aria-label="Main">
        <Button title="Add documents to your vault (or drag files anywhere into this window)" onClick={onImport}>
          Import files
        </Button>
        <Button
          title="Bundle copies of your documents and summaries into one folder, or build a VSO handoff packet"
          onClick={onExport}
        >
          Export files
        </Button>
        <Button
          title="Ratings, pay, BAH, and your documents/journal/appointments by claimed condition"
          onClick={() => onPanel('conditions')}
        >
          Benefits &amp; conditions
        </Button>
        <Button title="Symptom journal" onClick={() => onPanel('journal')}>
          Symptom Journal
          {journalThisMonth > 0 && (
            <span className="badge" data-testid="journal-badge">
              <span className="visually-hidden">, entries this month: </span>
              {journalThisMonth}
            </span>
          )}
        </Button>
        <Button title="Settings" onClick={() => onPanel('settings')}>
          <GearIcon />
          <span className="header-button-word">Settings</span>
        </Button>
        <Button title="Lock vault" onClick={onLock}>
          <LockIcon />
          Lock
        </Button>
      </nav>
    </header>
  );
}
