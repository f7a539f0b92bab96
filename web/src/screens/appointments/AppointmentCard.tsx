import { formatDateTime } from '../../rules/dates';
import type { Appointment } from '../../rules/records';
import { Button } from '../../ui';
import './AppointmentCard.css';

export interface AppointmentCardProps {
  appointment: Appointment;
  conditionName: string | null;
  upcoming: boolean;
  onEdit: (focusAfterNotes: boolean) => void;
  onExportIcs: () => void;
  onPrepPdf: () => void;
  onDelete: () => void;
}

/** One appointment in the panel's upcoming or past list. */
export function AppointmentCard({ appointment: a, conditionName, upcoming, onEdit, onExportIcs, onPrepPdf, onDelete }: AppointmentCardProps) {
  const where = [a.location, conditionName !== null ? `re: ${conditionName}` : null].filter(Boolean).join(' · ');
  return (
    <article className="appt-card" data-testid="appointment-card" data-appointment-id={a.id}>
      <header className="appt-card__head">
        <h4 className="appt-card__title">{a.title}</h4>
        {a.apptType && <span className="appt-card__type">{a.apptType}</span>}
      </header>
      <p className="appt-card__when">{formatDateTime(a.scheduledAt)}</p>
      {where && <p className="appt-card__where">{where}</p>}
      {a.notesBefore && (
        <p className="appt-card__notes">
          <strong>Bring/mention:</strong> {a.notesBefore}
        </p>
      )}
      {a.notesAfter && (
        <p className="appt-card__notes">
          <strong>What happened:</strong> {a.notesAfter}
        </p>
      )}
      {!upcoming && !a.notesAfter && (
        <Button
          variant="quiet"
          className="appt-card__after"
          aria-label="＋ This appointment has passed. Add notes on what happened"
          onClick={() => onEdit(true)}
        >
          {/* Common interface fonts lack the full-width plus; the plain one looks the same. */}
          <span aria-hidden="true">+ This appointment has passed. Add notes on what happened</span>
        </Button>
      )}
      <div className="appt-card__actions">
        <Button variant="quiet" onClick={() => onEdit(false)}>
          Edit
        </Button>
        <Button variant="quiet" onClick={onExportIcs}>
          Export .ics
        </Button>
        {upcoming && (
          <Button variant="quiet" title="Print a packet with this appointment's details and the linked condition's journal entries" onClick={onPrepPdf}>
            Prep PDF
          </Button>
        )}
        <Button variant="quiet" onClick={onDelete}>
          Delete
        </Button>
      </div>
    </article>
  );
}
