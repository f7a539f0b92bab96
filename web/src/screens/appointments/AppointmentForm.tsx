import { useEffect, useRef, useState, type FormEvent } from 'react';
import { APPOINTMENT_TYPES, localInputToUtc, utcToLocalInput } from '../../rules/appointments';
import { useChange } from '../../state/data';
import type { Appointment, Condition } from '../../rules/records';
import { useKeptDraft, useLeave, useUnsavedForm } from '../../state/useUnsaved';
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

/** The one appointment form open at a time, named so its text comes back after a lock. */
export const APPOINTMENT_DRAFT_KEY = 'appointment:form';

interface Fields {
  title: string;
  type: string;
  when: string;
  location: string;
  condition: string;
  before: string;
  after: string;
}

/** What is kept of the form across a lock: the appointment it edits and the typed values. */
export interface KeptAppointment {
  appointment: Appointment | null;
  fields: Fields;
}

function fieldsOf(a: Appointment | null): Fields {
  return {
    title: a?.title ?? '',
    type: a?.apptType ?? '',
    when: a ? utcToLocalInput(a.scheduledAt) : '',
    location: a?.location ?? '',
    condition: a?.relatedConditionId != null ? String(a.relatedConditionId) : '',
    before: a?.notesBefore ?? '',
    after: a?.notesAfter ?? '',
  };
}

/** "New appointment" / "Edit appointment": the time is typed in local time and stored in UTC. */
export function AppointmentForm({ appointment: a, conditions, focusAfterNotes, onDone }: AppointmentFormProps) {
  const kept = useKeptDraft<KeptAppointment>(APPOINTMENT_DRAFT_KEY);
  const [start] = useState(() => fieldsOf(a));
  const [fields, setFields] = useState<Fields>(() => kept?.fields ?? start);
  const { title, type, when, location, condition, before, after } = fields;
  const set = (change: Partial<Fields>) => setFields((current) => ({ ...current, ...change }));
  const [problem, setProblem] = useState<string | null>(null);
  const afterRef = useRef<HTMLTextAreaElement>(null);
  const box = useRef<HTMLFormElement>(null);
  const leave = useLeave();
  const create = useChange('create_appointment');
  const update = useChange('update_appointment');
  const saving = create.pending || update.pending;

  useEffect(() => {
    if (focusAfterNotes) afterRef.current?.focus();
  }, [focusAfterNotes]);

  async function save(): Promise<boolean> {
    const scheduledAt = localInputToUtc(when);
    const found = title.trim() === '' ? 'Please enter a title.' : scheduledAt === null ? 'Please pick a date and time.' : null;
    setProblem(found);
    if (found !== null || scheduledAt === null) return false;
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
      return true;
    } catch {
      // Shown from create.error / update.error.
      return false;
    }
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (await save()) onDone();
  }

  useUnsavedForm({
    key: APPOINTMENT_DRAFT_KEY,
    label: 'an appointment',
    place: { panel: 'appointments' },
    dirty: JSON.stringify(fields) !== JSON.stringify(start),
    element: box,
    save,
    values: (): KeptAppointment => ({ appointment: a, fields }),
    close: onDone,
  });

  return (
    <form ref={box} className="appt-form" onSubmit={(event) => void submit(event)} noValidate data-testid="appointment-form">
      <h3>{a === null ? 'New appointment' : 'Edit appointment'}</h3>
      <TextField label="Title" placeholder="e.g. C&P Exam" value={title} onChange={(e) => set({ title: e.target.value })} autoFocus={!focusAfterNotes} />
      <SelectField label="Type" value={type} onChange={(e) => set({ type: e.target.value })}>
        <option value="">— None —</option>
        {type !== '' && !(APPOINTMENT_TYPES as readonly string[]).includes(type) && <option value={type}>{type}</option>}
        {APPOINTMENT_TYPES.map((t) => (
          <option key={t} value={t}>
            {t}
          </option>
        ))}
      </SelectField>
      <TextField label="Date & time" type="datetime-local" value={when} onChange={(e) => set({ when: e.target.value })} />
      <TextField label="Location" placeholder="Clinic, address, or video link" value={location} onChange={(e) => set({ location: e.target.value })} />
      <SelectField label="Related condition" value={condition} onChange={(e) => set({ condition: e.target.value })}>
        <ConditionOptions conditions={conditions} blank="— None —" />
      </SelectField>
      <TextAreaField label="Before: what to bring or mention" value={before} onChange={(e) => set({ before: e.target.value })} />
      <TextAreaField label="After: what happened" placeholder="Fill this in after the appointment." textareaRef={afterRef} value={after} onChange={(e) => set({ after: e.target.value })} />
      <ErrorBox message={problem ?? create.error ?? update.error} />
      <div className="button-row end">
        <Button onClick={() => leave(box.current, onDone)}>Cancel</Button>
        <Button type="submit" variant="primary" disabled={saving}>
          {saving ? 'Saving…' : a === null ? 'Add appointment' : 'Save changes'}
        </Button>
      </div>
    </form>
  );
}
