import type { Condition } from '../../rules/records';

/** The choices of a condition drop-down: the blank choice first, then each condition by its id. */
export function ConditionOptions({ conditions, blank }: { conditions: readonly Pick<Condition, 'id' | 'name'>[]; blank: string }) {
  return (
    <>
      <option value="">{blank}</option>
      {conditions.map((c) => (
        <option key={c.id} value={String(c.id)}>
          {c.name}
        </option>
      ))}
    </>
  );
}
