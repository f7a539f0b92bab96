import { useImperativeHandle, useRef, useState, type Ref } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call } from '../../bridge/commands';
import { useCommand, useRecordsChanged } from '../../state/data';
import { Button, ErrorBox, SelectField, TextField } from '../../ui';

const ADD_NEW = 'add-new';

export interface ConditionPickerHandle {
  /**
   * The condition the picker shows, once it exists: waits for an "Add" still
   * on its way (the back end may be busy reading a page) and adds a name
   * typed but not added yet. Rejects with the reason when adding fails.
   */
  settle(): Promise<number | null>;
}

/** A choice kept from an older record: its own condition text, not one of the claimed conditions. */
export interface OlderChoice {
  text: string;
  chosen: boolean;
  onChoose: () => void;
}

interface ConditionPickerProps {
  /** The condition chosen; null for none (or for the older choice while it is chosen). */
  value: number | null;
  onChange: (id: number | null) => void;
  label?: string;
  hint?: string;
  older?: OlderChoice | null;
  handle?: Ref<ConditionPickerHandle>;
}

const OLDER = 'older';

/** "Related condition": a claimed condition, none, or a new one added on the spot. */
export function ConditionPicker({ value, onChange, label = 'Related condition', hint, older, handle }: ConditionPickerProps) {
  const conditions = useCommand('list_conditions', {}).data ?? [];
  const [adding, setAdding] = useState(false);
  const [name, setName] = useState('');
  const [error, setError] = useState<string | null>(null);
  const changed = useRecordsChanged();
  // The "Add" on its way, so a form sent meanwhile waits for it rather than adding the name twice.
  const pending = useRef<Promise<number> | null>(null);

  function add(): Promise<number> {
    if (pending.current !== null) return pending.current;
    setError(null);
    const made = call('create_condition', { name: name.trim(), isServiceConnected: false }).then(
      (condition) => {
        changed();
        onChange(condition.id);
        setAdding(false);
        setName('');
        return condition.id;
      },
      (reason: unknown) => {
        const failure = toCommandError(reason);
        setError(failure.message);
        throw failure;
      },
    );
    pending.current = made;
    void made.finally(() => (pending.current = null)).catch(() => undefined);
    return made;
  }

  useImperativeHandle(handle, () => ({
    settle: () => {
      if (pending.current !== null) return pending.current;
      if (adding && name.trim() !== '') return add();
      return Promise.resolve(value);
    },
  }));

  if (adding) {
    return (
      <div className="condition-new">
        <TextField
          label={label}
          placeholder="e.g. Tinnitus"
          value={name}
          autoFocus
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== 'Enter') return;
            event.preventDefault();
            if (name.trim() !== '') void add().catch(() => undefined);
          }}
          after={
            <>
              <Button disabled={name.trim() === ''} onClick={() => void add().catch(() => undefined)}>
                Add
              </Button>
              <Button variant="quiet" onClick={() => setAdding(false)}>
                Cancel
              </Button>
            </>
          }
        />
        <ErrorBox message={error} />
      </div>
    );
  }

  return (
    <SelectField
      label={label}
      {...(hint ? { hint } : {})}
      value={older?.chosen ? OLDER : (value ?? '')}
      onChange={(event) => {
        const choice = event.target.value;
        if (choice === ADD_NEW) setAdding(true);
        else if (choice === OLDER) older?.onChoose();
        else onChange(choice === '' ? null : Number(choice));
      }}
    >
      <option value="">— None —</option>
      {older && <option value={OLDER}>{older.text}</option>}
      {conditions.map((condition) => (
        <option key={condition.id} value={condition.id}>
          {condition.name}
          {condition.isServiceConnected ? ' (service-connected)' : ''}
        </option>
      ))}
      <option value={ADD_NEW}>+ Add new condition…</option>
    </SelectField>
  );
}
