import { useState } from 'react';
import { toCommandError } from '../../lib/bridge';
import { call } from '../../lib/commands';
import { useCommand, useRecordsChanged } from '../../lib/data';
import { Button, ErrorBox, SelectField, TextField } from '../../ui';

const ADD_NEW = 'add-new';

interface ConditionPickerProps {
  value: number | null;
  onChange: (id: number | null) => void;
  hint?: string;
}

/** "Related condition": a claimed condition, none, or a new one added on the spot. */
export function ConditionPicker({ value, onChange, hint }: ConditionPickerProps) {
  const conditions = useCommand('list_conditions', {}).data ?? [];
  const [adding, setAdding] = useState(false);
  const [name, setName] = useState('');
  const [error, setError] = useState<string | null>(null);
  const changed = useRecordsChanged();


  async function add() {
    setError(null);
    try {
      const made = await call('create_condition', { name: name.trim(), isServiceConnected: false });
      changed();
      onChange(made.id);
      setAdding(false);
      setName('');
    } catch (reason) {
      setError(toCommandError(reason).message);
    }
  }

  if (adding) {
    return (
      <div className="condition-new">
        <TextField
          label="Related condition"
          placeholder="e.g. Tinnitus"
          value={name}
          autoFocus
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== 'Enter') return;
            event.preventDefault();
            void add();
          }}
          after={
            <>
              <Button onClick={() => void add()}>Add</Button>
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
      label="Related condition"
      {...(hint ? { hint } : {})}
      value={value ?? ''}
      onChange={(event) => {
        if (event.target.value === ADD_NEW) setAdding(true);
        else onChange(event.target.value === '' ? null : Number(event.target.value));
      }}
    >
      <option value="">— None —</option>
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
