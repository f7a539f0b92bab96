import { useId, useState, type ReactNode } from 'react';
import { moveCard, setSize, setVisible } from '../../rules/dashboardLayout';
import { Button } from '../../ui';
import { BackupReminder } from './BackupReminder';
import { CardGrid } from './CardGrid';
import { CARDS } from './cardRegistry';
import { EditBar } from './EditBar';
import { GettingStarted } from './GettingStarted';
import { MakeSearchable } from './MakeSearchable';
import { useLayout } from './useLayout';
import { useVaultFacts } from './useVaultFacts';
import './dashboard.css';

/**
 * The cards of the main frame, in the user's order and widths, with "Edit
 * page" to change them. The notices (`leading` first, from the frame) stand
 * in one compact column beside "Edit page", one line each, so the first card
 * stays in the top half of the window even with all of them showing.
 */
export function Dashboard({ leading }: { leading?: ReactNode }) {
  const [layout, update, reset] = useLayout();
  const [editing, setEditing] = useState(false);
  // Only a narrow dashboard folds the notices after the first (dashboard.css).
  const [allNotices, setAllNotices] = useState(false);
  const noticesId = useId();
  const facts = useVaultFacts();

  return (
    <div className="dashboard" data-testid="dashboard">
      <div className="dashboard-top">
        <div id={noticesId} className={`notices${allNotices ? ' open' : ''}`} data-testid="notices">
          {leading}
          {facts !== null && <GettingStarted facts={facts} />}
          {facts !== null && <BackupReminder documents={facts.documents} lastBackupAt={facts.lastBackupAt} />}
          <MakeSearchable />
        </div>
        <div className="dashboard-toolbar">
          <Button
            variant="quiet"
            className="notices-more"
            aria-expanded={allNotices}
            aria-controls={noticesId}
            onClick={() => setAllNotices((value) => !value)}
          >
            {allNotices ? 'Fewer notices' : 'All notices'}
          </Button>
          <Button variant={editing ? 'primary' : 'secondary'} aria-expanded={editing} onClick={() => setEditing((value) => !value)}>
            {editing ? 'Done' : 'Edit page'}
          </Button>
        </div>
      </div>
      {editing && (
        <EditBar
          layout={layout}
          onToggle={(id) => update((current) => setVisible(current, id, !current.find((entry) => entry.id === id)?.visible, CARDS))}
          onReset={reset}
        />
      )}
      <CardGrid
        layout={layout}
        editing={editing}
        onMove={(from, to) => update((current) => moveCard(current, from, to))}
        onSize={(id, size) => update((current) => setSize(current, id, size))}
        onHide={(id) => update((current) => setVisible(current, id, false, CARDS))}
      />
    </div>
  );
}
