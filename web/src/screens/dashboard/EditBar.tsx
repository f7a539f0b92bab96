import { chipTitle, type LayoutEntry } from '../../rules/dashboardLayout';
import { Button } from '../../ui';
import { cardById } from './cardRegistry';

interface EditBarProps {
  layout: readonly LayoutEntry[];
  onToggle: (id: string) => void;
  onReset: () => void;
}

/** The row of card chips shown while editing: show or hide each card, or go back to the defaults. */
export function EditBar({ layout, onToggle, onReset }: EditBarProps) {
  return (
    <div className="edit-bar" data-testid="dashboard-edit-bar">
      <div className="edit-bar-row">
        <span className="edit-bar-label" id="dashboard-cards-label">
          Cards
        </span>
        <ul className="chips" aria-labelledby="dashboard-cards-label">
          {layout.map((entry) => {
            const card = cardById(entry.id);
            if (card === undefined) return null;
            const always = card.alwaysShown === true;
            return (
              <li key={entry.id}>
                <button
                  type="button"
                  className={`chip${entry.visible ? ' on' : ''}`}
                  aria-pressed={entry.visible}
                  aria-disabled={always || undefined}
                  title={chipTitle(card.blurb, always, entry.visible)}
                  onClick={() => !always && onToggle(entry.id)}
                >
                  {entry.visible ? '✓ ' : ''}
                  {card.title}
                  {always && <span className="chip-note"> · always on</span>}
                </button>
              </li>
            );
          })}
        </ul>
        <Button onClick={onReset}>Reset</Button>
      </div>
      <p className="muted edit-bar-hint">Drag a card by its handle to move it. S / M / L set its width.</p>
    </div>
  );
}
