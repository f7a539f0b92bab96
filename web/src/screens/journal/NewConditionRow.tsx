import { useState } from 'react';
import { useChange } from '../../state/data';
import type { Condition } from '../../rules/records';
import { Button, ErrorBox, TextField } from '../../ui';

/** The "+ Add new condition…" choice turned into a field, for conditions not in the list yet. */
export function NewConditionRow({ onAdded, onCancel }: { onAdded: (condition: Condition) => void; onCancel: () => void }) {
  const [name, setName] = useState('');
  const create = useChange('create_condition');
  async function add() {
    try {
      onAdded(await create.run({ name, isServiceConnected: false }));
    } catch {
      // Shown from create.error.
    }
  }
  return (
    <div className="new-condition">
      <TextField
        label="Condition"
        placeholder="e.g. Lower back pain"
        autoFocus
        value={name}
        onChange={(e) => setName(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            void add();
          }
        }}
        after={
          <>
            <Button variant="primary" disabled={name.trim() === '' || create.pending} onClick={() => void add()}>
              Add
            </Button>
            <Button onClick={onCancel}>Cancel</Button>
          </>
        }
      />
      <ErrorBox message={create.error} />
    </div>
  );
}
