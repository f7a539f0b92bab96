import { useRef, useState, type FormEvent } from 'react';
import { useChange } from '../../state/data';
import { todayKey } from '../../rules/dates';
import { LEGACY_CHOICE, checkEntry, draftOf, entryPayload, type EntryDraft } from '../../rules/journal';
import type { SymptomEntry } from '../../rules/records';
import { useKeptDraft, useLeave, useUnsavedForm } from '../../state/useUnsaved';
import { Button, Checkbox, ErrorBox, TextAreaField, TextField } from '../../ui';
import { ConditionPicker, type ConditionPickerHandle } from '../documents/ConditionPicker';
import './EntryForm.css';

export interface EntryFormProps {
  /** The entry being edited; null for a new one. */
  entry: SymptomEntry | null;
  /** Date of a new entry: the selected day or today. */
  day: string;
  onDone: () => void;
}

/** The one journal form open at a time, named so its text comes back after a lock. */
export const ENTRY_DRAFT_KEY = 'journal:entry';

/** What is kept of the form across a lock: the entry it edits and the typed values. */
export interface KeptEntry {
  entry: SymptomEntry | null;
  draft: EntryDraft;
}

/** "New entry" / "Edit entry". A failed save keeps everything typed. */
export function EntryForm({ entry, day, onDone }: EntryFormProps) {
  const kept = useKeptDraft<KeptEntry>(ENTRY_DRAFT_KEY);
  const [start] = useState(() => draftOf(entry, day));
  const [draft, setDraft] = useState<EntryDraft>(() => kept?.draft ?? start);
  const box = useRef<HTMLFormElement>(null);
  const leave = useLeave();
  const picker = useRef<ConditionPickerHandle>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const create = useChange('create_symptom_entry');
  const update = useChange('update_symptom_entry');
  const saving = create.pending || update.pending;
  const set = (patch: Partial<EntryDraft>) => setDraft((current) => ({ ...current, ...patch }));

  async function save(): Promise<boolean> {
    const found = checkEntry(draft);
    setProblem(found);
    if (found !== null) return false;
    try {
      // The condition the form shows when it is sent, even one still being added
      // (a failed add keeps the form open with the picker saying why).
      const settled = (await picker.current?.settle()) ?? null;
      const keepsOlder = settled === null && draft.conditionChoice === LEGACY_CHOICE;
      const payload = entryPayload({ ...draft, conditionChoice: keepsOlder ? LEGACY_CHOICE : settled === null ? '' : String(settled) });
      if (entry === null) await create.run({ new: payload });
      else await update.run({ id: entry.id, patch: payload });
      return true;
    } catch {
      // The message is in create.error / update.error, shown below.
      return false;
    }
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (await save()) onDone();
  }

  useUnsavedForm({
    key: ENTRY_DRAFT_KEY,
    label: 'a journal entry',
    place: { panel: 'journal' },
    dirty: JSON.stringify(draft) !== JSON.stringify(start),
    element: box,
    save,
    values: (): KeptEntry => ({ entry, draft }),
    close: onDone,
  });

  return (
    <form ref={box} className="entry-form" onSubmit={(event) => void submit(event)} noValidate data-testid="entry-form">
      <h3>{entry === null ? 'New entry' : 'Edit entry'}</h3>
      <TextField label="Date of symptoms" type="date" autoFocus required max={todayKey()} value={draft.entryDate} onChange={(e) => set({ entryDate: e.target.value })} />
      <ConditionPicker
        handle={picker}
        label="Condition"
        value={draft.conditionChoice === '' || draft.conditionChoice === LEGACY_CHOICE ? null : Number(draft.conditionChoice)}
        onChange={(id) => set({ conditionChoice: id === null ? '' : String(id) })}
        older={
          draft.legacyCondition === null
            ? null
            : { text: draft.legacyCondition, chosen: draft.conditionChoice === LEGACY_CHOICE, onChoose: () => set({ conditionChoice: LEGACY_CHOICE }) }
        }
      />
      <fieldset className="entry-form__severity">
        <legend className="field-label">Severity</legend>
        <Checkbox checked={draft.rated} onChange={(rated) => set({ rated })}>
          Rate
        </Checkbox>
        <input
          type="range"
          min={1}
          max={10}
          step={1}
          value={draft.severity}
          disabled={!draft.rated}
          aria-label="Severity, 1 to 10"
          onChange={(e) => set({ severity: Number(e.target.value) })}
        />
        <output className="entry-form__score" aria-live="polite">
          {draft.rated ? `${draft.severity}/10` : '—'}
        </output>
      </fieldset>
      <TextAreaField label="Description" placeholder="What you experienced, in your own words." value={draft.description} onChange={(e) => set({ description: e.target.value })} />
      <TextAreaField label="Impact on work / daily life" hint="Optional but valuable for the record." value={draft.impact} onChange={(e) => set({ impact: e.target.value })} />
      <TextField label="Duration (hours)" hint="Optional." type="number" min={0} step={0.5} placeholder="e.g. 4" inputMode="decimal" value={draft.duration} onChange={(e) => set({ duration: e.target.value })} />
      <ErrorBox message={problem ?? create.error ?? update.error} />
      <div className="button-row end">
        <Button onClick={() => leave(box.current, onDone)}>Cancel</Button>
        <Button type="submit" variant="primary" disabled={saving}>
          {saving ? 'Saving…' : entry === null ? 'Add entry' : 'Save changes'}
        </Button>
      </div>
    </form>
  );
}
