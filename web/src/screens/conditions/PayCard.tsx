import { useEffect, useMemo, useRef, useState } from 'react';
import { useKeptDraft, useUnsavedForm } from '../../state/useUnsaved';
import { SMC_LEVELS } from '../../rules/benefitChoices';
import { useCommand, useRecordsChanged } from '../../state/data';
import { createDebouncer } from '../../rules/debounce';
import { formatCents } from '../../rules/money';
import { DEFAULT_DEPENDANTS, dependantsOf, monthlyPayInput, type PayDependants } from '../../rules/payProfile';
import { payBreakdownLine } from '../../rules/benefitLines';
import { WORDS } from '../../rules/wording';
import { useAlive } from '../../state/hooks';
import { Checkbox, SelectField } from '../../ui';
import { Options, countChoices } from './options';
import { CalculatorCard } from './CalculatorCard';
import { loadPayProfile, savePayProfile } from './payProfileStore';

const SAVE_DELAY_MS = 400;
const PAY_DRAFT_KEY = 'pay:dependants';
const SMC_OPTIONS = [{ value: '', label: 'None' }, ...SMC_LEVELS.map((level) => ({ value: level, label: `SMC-${level}` }))];

/**
 * The estimated monthly compensation for the saved combined rating (null:
 * none saved; undefined: not known yet, so no figure is worked out).
 */
export function PayCard({ combined }: { combined: number | null | undefined }) {
  return (
    <CalculatorCard cardKey="pay" title="Monthly compensation (published rates)">
      <PayCalculator combined={combined === undefined ? undefined : (combined ?? 0)} />
    </CalculatorCard>
  );
}

function PayCalculator({ combined }: { combined: number | undefined }) {
  const [profile, setProfile] = useState<PayDependants | null>(null);
  const alive = useAlive();
  const changed = useRecordsChanged();
  const saver = useMemo(
    () => createDebouncer<PayDependants>(SAVE_DELAY_MS, (values) => {
      // Save errors are ignored: the figures on screen still follow the controls.
      savePayProfile(dependantsOf(values)).then(changed, () => undefined);
    }),
    [changed],
  );
  useEffect(() => () => saver.flush(), [saver]);
  const kept = useKeptDraft<PayDependants>(PAY_DRAFT_KEY);
  useEffect(() => {
    void loadPayProfile().then((stored) => {
      if (!alive()) return;
      setProfile(kept ?? dependantsOf(stored));
      // Changed just before the vault locked: saved now.
      if (kept !== null) saver.schedule(kept);
    });
  }, [alive, kept, saver]);

  // A change waiting for its save counts as unsaved, so a lock in that moment keeps it.
  const box = useRef<HTMLDivElement>(null);
  useUnsavedForm({
    key: PAY_DRAFT_KEY,
    label: 'your pay details',
    place: { panel: 'conditions' },
    dirty: () => saver.pending(),
    element: box,
    save: async () => {
      saver.flush();
      return true;
    },
    values: () => profile,
    savesItself: true,
  });

  const pay = useCommand(
    'monthly_pay',
    { input: monthlyPayInput(combined ?? 0, profile ?? DEFAULT_DEPENDANTS) },
    { enabled: profile !== null && combined !== undefined, followChanges: false },
  );

  const update = (patch: Partial<PayDependants>) => {
    if (profile === null) return;
    const next = { ...profile, ...patch };
    setProfile(next);
    saver.schedule(next);
  };
  const disabled = profile === null;
  const values = profile ?? DEFAULT_DEPENDANTS;
  const result = profile !== null && combined !== undefined ? pay.data : undefined;

  return (
    <div data-testid="pay-card" ref={box}>
      {result && (
        <p className="calc-card-headline" data-testid="pay-headline">
          {formatCents(result.monthlyCents)}/mo
        </p>
      )}
      {result && <p data-testid="pay-breakdown">{payBreakdownLine(result, combined ?? 0, values.smcLevel)}</p>}
      {pay.error && <p className="calc-error">{pay.error.message}</p>}
      <div className="calc-row">
        <Checkbox
          checked={values.spouse}
          disabled={disabled}
          onChange={(spouse) => update(spouse ? { spouse } : { spouse, spouseAa: false })}
        >
          Spouse
        </Checkbox>
        <span title="Spouse receives Aid and Attendance">
          <Checkbox checked={values.spouseAa} disabled={disabled || !values.spouse} onChange={(spouseAa) => update({ spouseAa })}>
            Spouse A&amp;A
          </Checkbox>
        </span>
      </div>
      <div className="calc-row">
        <SelectField label="Children under 18" value={String(values.childrenUnder18)} disabled={disabled} onChange={(event) => update({ childrenUnder18: Number(event.target.value) })}>
          <Options items={countChoices(9)} />
        </SelectField>
        <SelectField label="In school (18–23)" title="Children 18–23 in a qualifying school program" value={String(values.childrenSchool)} disabled={disabled} onChange={(event) => update({ childrenSchool: Number(event.target.value) })}>
          <Options items={countChoices(9)} />
        </SelectField>
        <SelectField label="Dependent parents" value={String(values.dependentParents)} disabled={disabled} onChange={(event) => update({ dependentParents: Number(event.target.value) })}>
          <Options items={countChoices(2)} />
        </SelectField>
        <SelectField label="SMC on letter" title="Only if an SMC designation appears on your award letter" value={values.smcLevel} disabled={disabled} onChange={(event) => update({ smcLevel: event.target.value })}>
          <Options items={SMC_OPTIONS} />
        </SelectField>
        <SelectField label="SMC-K awards" hint={WORDS.smcK} title="Number of SMC-K awards on your letter (0–3)" value={String(values.smcK)} disabled={disabled} onChange={(event) => update({ smcK: Number(event.target.value) })}>
          <Options items={countChoices(3)} />
        </SelectField>
      </div>
      <p className="calc-note">
        VA rate tables effective {result?.effective ?? 'December 1, 2025'}, applied to the combined rating above and the
        dependents/SMC you entered from your award letter. Informational only; the official amount is what VA states and
        pays. SMC designations are entered from your letter; Quillbrook never determines SMC or benefit eligibility.
      </p>
    </div>
  );
}
