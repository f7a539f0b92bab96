import { formatDate, formatDateTime } from '../../rules/dates';
import type { SymptomEntry } from '../../rules/records';
import { Button } from '../../ui';
import './EntryCard.css';

export interface EntryCardProps {
  entry: SymptomEntry;
  /** Shown when the entry names a condition the tracker does not follow yet. */
  onTrack: (() => void) | null;
  onEdit: () => void;
  onDelete: () => void;
}

/** One journal entry as the panel lists it. */
export function EntryCard({ entry, onTrack, onEdit, onDelete }: EntryCardProps) {
  const rated = entry.severity !== null;
  return (
    <article className="entry-card" data-testid="entry-card" data-entry-id={entry.id}>
      <header className="entry-card__head">
        <div className="entry-card__title">
          <span className="entry-card__date">{formatDate(entry.entryDate)}</span>
          {entry.condition && <span className="entry-card__condition">{entry.condition}</span>}
        </div>
        <div className="entry-card__actions">
          {onTrack !== null && (
            <Button variant="quiet" title="Pin this symptom to the dashboard tracker" onClick={onTrack}>
              + Track
            </Button>
          )}
          <Button variant="quiet" onClick={onEdit}>
            Edit
          </Button>
          <Button variant="quiet" onClick={onDelete}>
            Delete
          </Button>
        </div>
      </header>
      <div className="entry-card__severity">
        {rated && (
          <span className="severity-bar" aria-hidden="true">
            <span className="severity-bar__fill" style={{ width: `${(entry.severity! / 10) * 100}%` }} />
          </span>
        )}
        <span className="entry-card__score">
          {rated ? `${entry.severity}/10` : 'Not rated'}
          {entry.durationHours !== null && ` · ${entry.durationHours}h`}
        </span>
      </div>
      <p className="entry-card__text">{entry.description}</p>
      {entry.impact && (
        <p className="entry-card__text">
          <strong>Impact:</strong> {entry.impact}
        </p>
      )}
      <p className="entry-card__recorded">
        Recorded {formatDateTime(entry.createdAt)}
        {entry.editedAt && ` · edited ${formatDateTime(entry.editedAt)}`}
      </p>
    </article>
  );
}
