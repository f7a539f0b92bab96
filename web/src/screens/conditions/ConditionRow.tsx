import { useState } from 'react';
import { LIMBS, RATING_CHOICES, asLimb } from '../../rules/benefitChoices';
import { call } from '../../bridge/commands';
import type { Condition } from '../../rules/records';
import { Button, Checkbox, ConfirmDialog, SelectField } from '../../ui';
import { useHasKeptDraft } from '../../state/useUnsaved';
import { useOptimistic } from '../../state/optimistic';
import { Options } from './options';
import { LinkedItems } from './LinkedItems';
import { NameEditor } from './NameEditor';

const RATING_OPTIONS = [{ value: '', label: 'Not rated' }, ...RATING_CHOICES.map((n) => ({ value: String(n), label: `${n}%` }))];
const LIMB_OPTIONS = [{ value: '', label: 'None' }, ...LIMBS.map(({ value, label }) => ({ value, label }))];

/** Runs a change of the panel; resolves true when it succeeded (failures go to the panel's error box). */
export type RunAction = (action: () => Promise<unknown>) => Promise<boolean>;

export interface ConditionRowProps {
  condition: Condition;
  expanded: boolean;
  onToggle: () => void;
  run: RunAction;
}

export function ConditionRow({ condition, expanded, onToggle, run }: ConditionRowProps) {
  const renameKey = `condition:${condition.id}:name`;
  const [renaming, setRenaming] = useState(useHasKeptDraft(renameKey));
  const [deleting, setDeleting] = useState(false);
  const { id, name, isServiceConnected, vaRating, bilateralLimb } = condition;
  // The tick answers at once; a failed save puts it back (the panel's red box says why).
  const serviceConnected = useOptimistic(isServiceConnected, (on) =>
    run(() => call('update_condition', { id, name: null, isServiceConnected: on })).then((saved) => {
      if (!saved) throw new Error('not saved');
    }),
  );
  const toggleTitle = expanded ? 'Hide linked items' : 'Show linked items';

  // Rating and limb always travel together, so changing one never clears the other.
  const setRating = (value: string) =>
    run(() => call('set_condition_rating', { id, vaRating: value === '' ? null : Number(value), bilateralLimb }));
  const setLimb = (value: string) => run(() => call('set_condition_rating', { id, vaRating, bilateralLimb: asLimb(value) }));
  const rename = async (newName: string): Promise<boolean> => {
    const saved = await run(() => call('update_condition', { id, name: newName, isServiceConnected: null }));
    if (saved) setRenaming(false);
    return saved;
  };
  const remove = async () => {
    setDeleting(false);
    await run(() => call('delete_condition', { id }));
  };

  return (
    <li className="condition-row" data-testid="condition-row">
      <div className="condition-head">
        <button type="button" className="icon-button" aria-expanded={expanded} title={toggleTitle} aria-label={`${toggleTitle}: ${name}`} onClick={onToggle}>
          {expanded ? '▾' : '▸'}
        </button>
        {isServiceConnected && (
          <span className="condition-star" title="Service-connected" aria-label="Service-connected">
            ★
          </span>
        )}
        {renaming ? (
          <NameEditor
            initial={name}
            label="Condition name"
            saveLabel="Save"
            onSave={rename}
            onCancel={() => setRenaming(false)}
            draftKey={renameKey}
            place={{ panel: 'conditions' }}
          />
        ) : (
          <>
            <span className="condition-name">{name}</span>
            <Button variant="quiet" onClick={() => setRenaming(true)}>
              Rename
            </Button>
            <Button variant="quiet" onClick={() => setDeleting(true)}>
              Delete
            </Button>
          </>
        )}
      </div>
      <div className="condition-controls">
        <span title="Marked service-connected on the decision">
          <Checkbox checked={serviceConnected.value} onChange={(on) => serviceConnected.set(on)}>
            Service-connected
          </Checkbox>
        </span>
        <SelectField className="inline" label="Rating" title="The rating on this condition's VA decision letter" value={vaRating === null ? '' : String(vaRating)} onChange={(event) => setRating(event.target.value)}>
          <Options items={RATING_OPTIONS} />
        </SelectField>
        <SelectField className="inline" label="Limb" title="Tag arm/leg conditions so the bilateral factor applies when both sides are rated" value={bilateralLimb ?? ''} onChange={(event) => setLimb(event.target.value)}>
          <Options items={LIMB_OPTIONS} />
        </SelectField>
      </div>
      {expanded && <LinkedItems condition={condition} />}
      {deleting && (
        <ConfirmDialog title="Delete this condition?" onConfirm={() => void remove()} onCancel={() => setDeleting(false)}>
          &quot;{name}&quot; will be removed. Documents, journal entries, and appointments are kept, but unlinked from it.
        </ConfirmDialog>
      )}
    </li>
  );
}
