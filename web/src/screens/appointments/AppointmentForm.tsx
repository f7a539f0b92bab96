import { useEffect, useRef, useState, type FormEvent } from 'react';
import { APPOINTMENT_TYPES, localInputToUtc, utcToLocalInput } from '../../lib/appointments';
import { useChange } from '../../lib/data';
import type { Appointment, Condition } from '../../lib/records';
import { Button, ErrorBox, SelectField, TextAreaField, TextField } from '../../ui';
import { ConditionOptions } from '../conditions/ConditionOptions';

export interface AppointmentFormProps {
  appointment: Appointment | null;
  conditions: readonly Condition[];
  /** Open with the focus in "After: what happened". */
  focusAfterNotes: boolean;
  onDone: () => void;
}

const blankToNull = (text: string) => (text.trim() === '' ? null : text.trim());

/** "New appointment" / "Edit appointment": the time is typed in local time and stored in UTC. */
export function AppointmentForm({ appointment: a, conditions, focusAfterNotes, onDone }: AppointmentFormProps) {
  const [title, setTitle] = useState(a?.title ?? '');
  const [type, setType] = useState(a?.apptType ?? '');
  const [when, setWhen] = useState(a ? utcToLocalInput(a.scheduledAt) : '');
  const [location, setLocation] = useState(a?.location ?? '');
  const [condition, setCondition] = useState(a?.relatedConditionId != null ? String(a.relatedConditionId) : '');
  const [before, setBefore] = useState(a?.notesBefore ?? '');
  const [after, setAfter] = useState(a?.notesAfter ?? '');
  const [problem, setProblem] = useState<string | null>(null);
  const afterRef = useRef<HTMLTextAreaElement>(null);
  const create = useChange('create_appointment');
  const update = useChange('update_appointment');
  const saving = create.pending || update.pending;

  useEffect(() => {
    if (focusAfterNotes) afterRef.current?.focus();
  }, [focusAfterNotes]);

  async function submit(event: FormEvent) {
    event.preventDefault();
    const scheduledAt = localInputToUtc(when);
    const found = title.trim() === '' ? 'Please enter a title.' : scheduledAt === null ? 'Please pick a date and time.' : null;
    setProblem(found);
    if (found !== null || scheduledAt === null) return;
    const record = {
      title: title.trim(),
      apptType: type === '' ? null : type,
      location: blankToNull(location),
      scheduledAt,
      notesBefore: blankToNull(before),
      notesAfter: blankToNull(after),
      relatedConditionId: condition === '' ? null : Number(condition),
    };
    try {
      if (a === null) await create.run({ new: record });
      else await update.run({ id: a.id, patch: record });
      onDone();
    } catch {
      // Shown from create.error / update.error.
    }
  }

  return (
    <form className="appt-form" onSubmit={(event) => void submit(event)} noValidate data-testid="appointment-form">
      <h3>{a === null ? 'New appointment' : 'Edit appointment'}</h3>
      <TextField label="Title" placeholder="e.g. C&P Exam" value={title} onChange={(e) => setTitle(e.target.value)} autoFocus={!focusAfterNotes} />
      <SelectField label="Type" value={type} onChange={(e) => setType(e.target.value)}>
        <option value="">— None —</option>
        {type !== '' && !(APPOINTMENT_TYPES as readonly string[]).includes(type) && <option value={type}>{type}</option>}
        {APPOINTMENT_TYPES.map((t) => (
          <option key={t} value={t}>
            {t}
          </option>
        ))}
      </SelectField>
      <TextField label="Date & time" type="datetime-local" value={when} onChange={(e) => setWhen(e.target.value)} />
      <TextField label="Location" placeholder="Clinic, address, or video link" value={location} onChange={(e) => setLocation(e.target.value)} />
      <SelectField label="Related condition" value={condition} onChange={(e) => setCondition(e.target.value)}>
        <ConditionOptions conditions={conditions} blank="— None —" />
      </SelectField>
      <TextAreaField label="Before: what to bring or mention" value={before} onChange={(e) => setBefore(e.target.value)} />
      <TextAreaField label="After: what happened" placeholder="Fill this in after the appointment." textareaRef={afterRef} value={after} onChange={(e) => setAfter(e.target.value)} />
      <ErrorBox message={problem ?? create.error ?? update.error} />
      <div className="button-row end">
        <Button onClick={onDone}>Cancel</Button>
        <Button type="submit" variant="primary" disabled={saving}>
          {saving ? 'Saving…' : a === null ? 'Add appointment' : 'Save changes'}
        </Button>
      </div>
    </form>
  );
}
