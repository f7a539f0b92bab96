import { useState } from 'react';
import { call } from '../../lib/commands';
import type { Condition } from '../../lib/records';
import { NameEditor } from './NameEditor';
import type { RunAction } from './ConditionRow';

/** "+ Add condition", which turns into a name field. */
export function AddCondition({ run, onAdded }: { run: RunAction; onAdded: (condition: Condition) => void }) {
  const [adding, setAdding] = useState(false);
  const add = async (name: string) => {
    let created: Condition | null = null;
    const ok = await run(async () => {
      created = await call('create_condition', { name, isServiceConnected: false });
    });
    if (ok && created) {
      setAdding(false);
      onAdded(created);
    }
  };
  if (!adding) {
    return (
      <button type="button" className="link-button add-condition" onClick={() => setAdding(true)}>
        + Add condition
      </button>
    );
  }
  return (
    <div className="add-condition">
      <NameEditor
        label="New condition name"
        placeholder="Condition name (Tinnitus, PTSD, back…)"
        saveLabel="Add"
        onSave={(name) => void add(name)}
        onCancel={() => setAdding(false)}
      />
    </div>
  );
}
