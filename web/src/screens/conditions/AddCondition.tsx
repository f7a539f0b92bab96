import { useState } from 'react';
import { useHasKeptDraft } from '../../state/useUnsaved';
import { call } from '../../bridge/commands';
import type { Condition } from '../../rules/records';
import { NameEditor } from './NameEditor';
import type { RunAction } from './ConditionRow';

const NEW_CONDITION_KEY = 'condition:new';

/** "+ Add condition", which turns into a name field. */
export function AddCondition({ run, onAdded }: { run: RunAction; onAdded: (condition: Condition) => void }) {
  const kept = useHasKeptDraft(NEW_CONDITION_KEY);
  const [adding, setAdding] = useState(kept);
  const add = async (name: string): Promise<boolean> => {
    let created: Condition | null = null;
    const ok = await run(async () => {
      created = await call('create_condition', { name, isServiceConnected: false });
    });
    if (ok && created) {
      setAdding(false);
      onAdded(created);
    }
    return ok;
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
        onSave={add}
        onCancel={() => setAdding(false)}
        draftKey={NEW_CONDITION_KEY}
        place={{ panel: 'conditions' }}
      />
    </div>
  );
}
