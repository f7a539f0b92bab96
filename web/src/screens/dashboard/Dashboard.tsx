import { useState } from 'react';
import { moveCard, setSize, setVisible } from '../../lib/dashboardLayout';
import { Button } from '../../ui';
import { CardGrid } from './CardGrid';
import { CARDS } from './cardRegistry';
import { EditBar } from './EditBar';
import { PendingImports } from './PendingImports';
import { useLayout } from './useLayout';
import './dashboard.css';

/** The cards of the main frame, in the user's order and widths, with "Edit page" to change them. */
export function Dashboard() {
  const [layout, update, reset] = useLayout();
  const [editing, setEditing] = useState(false);

  return (
    <div className="dashboard" data-testid="dashboard">
      <PendingImports />
      <div className="dashboard-toolbar">
        <Button variant={editing ? 'primary' : 'secondary'} aria-expanded={editing} onClick={() => setEditing((value) => !value)}>
          {editing ? 'Done' : 'Edit page'}
        </Button>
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
