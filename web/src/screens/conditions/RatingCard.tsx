import { useRef, useState } from 'react';
import { LIMBS, RATING_CHOICES, asLimb, limbShort, savedRatingInputs, type Limb } from '../../rules/benefitChoices';
import { useCommand } from '../../state/data';
import type { Condition } from '../../rules/records';
import { beforeRounding } from '../../rules/wording';
import { SelectField } from '../../ui';
import { Options } from './options';
import { CalculatorCard } from './CalculatorCard';

interface WhatIf {
  id: number;
  percent: number;
  limb: Limb | null;
}

const RATING_OPTIONS = RATING_CHOICES.map((n) => ({ value: String(n), label: `${n}%` }));
const LIMB_OPTIONS = [{ value: '', label: 'Not a limb' }, ...LIMBS.map(({ value, label }) => ({ value, label }))];

/** The combined rating of saved ratings plus what-if rows that live only on this screen. */
export function RatingCard({ conditions }: { conditions: readonly Condition[] }) {
  const [whatIfs, setWhatIfs] = useState<WhatIf[]>([]);
  const nextId = useRef(1);
  const rated = conditions.filter((condition) => condition.vaRating !== null);
  const ratings = [...savedRatingInputs(rated), ...whatIfs.map(({ percent, limb }) => ({ percent, limb }))];
  const result = useCommand('combined_rating', { ratings }, { enabled: ratings.length > 0, followChanges: false });
  const combined = ratings.length > 0 ? (result.data ?? null) : null;

  const change = (id: number, patch: Partial<WhatIf>) =>
    setWhatIfs((rows) => rows.map((row) => (row.id === id ? { ...row, ...patch } : row)));
  const add = () => setWhatIfs((rows) => [...rows, { id: nextId.current++, percent: 10, limb: null }]);
  const remove = (id: number) => setWhatIfs((rows) => rows.filter((row) => row.id !== id));

  const headline = combined && (
    <span data-testid="combined-headline">
      {combined.combined}%{' '}
      <span className="calc-sub">
        {beforeRounding(combined.raw)}
        {whatIfs.length > 0 && ' · incl. what-ifs'}
      </span>
    </span>
  );

  return (
    <CalculatorCard cardKey="combined-rating" title="Combined rating (VA math)" headline={headline}>
      {ratings.length === 0 && (
        <p>
          Enter each condition&apos;s current VA rating (from its decision letter) on the condition below, or add a
          what-if row, to see the combined total.
        </p>
      )}
      {rated.length > 0 && (
        <ul className="calc-list">
          {rated.map((condition) => (
            <li key={condition.id}>
              <span>{condition.name}</span>
              {limbShort(condition.bilateralLimb) && <span className="muted">{limbShort(condition.bilateralLimb)}</span>}
              <strong>{condition.vaRating}%</strong>
            </li>
          ))}
        </ul>
      )}
      {whatIfs.length > 0 && (
        <ul className="calc-list">
          {whatIfs.map((row) => (
            <li key={row.id} data-testid="what-if-row">
              <span className="muted">What-if</span>
              <SelectField
                className="inline"
                label="Rating"
                value={String(row.percent)} onChange={(event) => change(row.id, { percent: Number(event.target.value) })}>
                  <Options items={RATING_OPTIONS} />
                </SelectField>
              <SelectField
                className="inline"
                label="Limb"
                value={row.limb ?? ''} onChange={(event) => change(row.id, { limb: asLimb(event.target.value) })}>
                  <Options items={LIMB_OPTIONS} />
                </SelectField>
              <button type="button" className="icon-button" aria-label="Remove what-if row" onClick={() => remove(row.id)}>
                ✕
              </button>
            </li>
          ))}
        </ul>
      )}
      <button type="button" className="link-button" onClick={add}>
        + What-if row (not saved)
      </button>
      {combined?.bilateralApplied && (
        <p>Includes bilateral factor ({combined.bilateralValue} after +10%)</p>
      )}
      <p className="calc-note">
        The standard VA combined-rating formula applied to numbers you entered. Simplified (special cases like paired
        muscle groups aren&apos;t modeled) and informational only. Your official combined rating is on your VA decision
        letter; Quillbrook never estimates a rating from your symptoms.
      </p>
    </CalculatorCard>
  );
}

/**
 * The combined figure of the saved ratings alone: null when no rating is
 * saved, undefined while it is being worked out or when that failed (so no
 * figure is ever shown from a rating that is not the saved one).
 */
export function useSavedCombined(conditions: readonly Condition[] | undefined): number | null | undefined {
  const ratings = savedRatingInputs(conditions ?? []);
  const result = useCommand('combined_rating', { ratings }, { enabled: ratings.length > 0, followChanges: false });
  if (conditions === undefined) return undefined;
  return ratings.length > 0 ? result.data?.combined : null;
}
