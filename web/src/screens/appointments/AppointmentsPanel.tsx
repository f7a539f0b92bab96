import { useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { useChange, useCommand } from '../../state/data';
import { useTransientMessage } from '../../state/hooks';
import type { Appointment } from '../../rules/records';
import { Button, ConfirmDialog, ErrorBox } from '../../ui';
import { AppointmentCard } from './AppointmentCard';
import { APPOINTMENT_DRAFT_KEY, AppointmentForm, type KeptAppointment } from './AppointmentForm';
import { useUnsavedApi } from '../../state/useUnsaved';
import { exportIcs, printPacket } from './appointmentFiles';
import './AppointmentsPanel.css';

type Editing = { appointment: Appointment | null; focusAfterNotes: boolean };

/** Content of the "Appointments" panel; `startNew` opens it on a new appointment. */
export function AppointmentsPanel({ startNew }: { startNew: boolean }) {
  const unsaved = useUnsavedApi();
  // An appointment being written when the vault locked opens again, with its text.
  const [editing, setEditing] = useState<Editing | null>(() => {
    const kept = unsaved?.keptDraft(APPOINTMENT_DRAFT_KEY) as KeptAppointment | null | undefined;
    if (kept != null) return { appointment: kept.appointment, focusAfterNotes: false };
    return startNew ? { appointment: null, focusAfterNotes: false } : null;
  });
  const [deleting, setDeleting] = useState<Appointment | null>(null);
  const [saved, showSaved] = useTransientMessage(4000);
  const [error, setError] = useState<string | null>(null);
  const upcoming = useCommand('list_appointments', { upcoming: true });
  const past = useCommand('list_appointments', { upcoming: false });
  const conditions = useCommand('list_conditions', {});
  const remove = useChange('delete_appointment');
  const conditionList = conditions.data ?? [];
  const nameOf = (id: number | null) => conditionList.find((c) => c.id === id)?.name ?? null;

  function save(write: () => Promise<string | null>) {
    setError(null);
    write().then(
      (path) => path !== null && showSaved(`Saved ${path}`),
      (reason: unknown) => setError(toCommandError(reason).message),
    );
  }

  if (editing !== null) {
    return (
      <AppointmentForm
        appointment={editing.appointment}
        conditions={conditionList}
        focusAfterNotes={editing.focusAfterNotes}
        onDone={() => setEditing(null)}
      />
    );
  }

  function section(title: string, list: Appointment[] | undefined, isUpcoming: boolean, empty: string) {
    return (
      <section className="appts__section" data-testid={isUpcoming ? 'appointments-upcoming' : 'appointments-past'}>
        <h3>
          {title} ({list?.length ?? 0})
        </h3>
        {list !== undefined && list.length === 0 && <p className="muted">{empty}</p>}
        {list?.map((a) => (
          <AppointmentCard
            key={a.id}
            appointment={a}
            conditionName={nameOf(a.relatedConditionId)}
            upcoming={isUpcoming}
            onEdit={(focusAfterNotes) => setEditing({ appointment: a, focusAfterNotes })}
            onExportIcs={() => save(() => exportIcs(a))}
            onPrepPdf={() => save(() => printPacket(a, conditionList))}
            onDelete={() => setDeleting(a)}
          />
        ))}
      </section>
    );
  }

  return (
    <div className="appts" data-testid="appointments">
      <div className="button-row">
        <Button variant="primary" onClick={() => setEditing({ appointment: null, focusAfterNotes: false })}>
          New appointment
        </Button>
      </div>
      {saved && (
        <p className="appts__status" role="status">
          {saved}
        </p>
      )}
      <ErrorBox message={error ?? upcoming.error?.message ?? past.error?.message ?? remove.error} />
      {section('Upcoming', upcoming.data, true, 'No upcoming appointments.')}
      {section('Past', past.data, false, 'No past appointments yet.')}
      {deleting !== null && (
        <ConfirmDialog
          title="Delete this appointment?"
          busy={remove.pending}
          onCancel={() => setDeleting(null)}
          onConfirm={() => remove.run({ id: deleting.id }).then(() => setDeleting(null), () => setDeleting(null))}
        >
          "<bdi>{deleting.title}</bdi>" will be permanently removed.
        </ConfirmDialog>
      )}
    </div>
  );
}
