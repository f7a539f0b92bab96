import { useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { GI_BILL_PERCENTAGES } from '../../rules/benefitChoices';
import { call } from '../../bridge/commands';
import { formatDate } from '../../rules/dates';
import { useAlive } from '../../state/hooks';
import { formatCents } from '../../rules/money';
import { sameGiBillPin, type GiBillPin } from '../../rules/payProfile';
import { DATES_MISSING, giBillMonthlyCents, termEstimate, termInputProblem, type TermEstimate } from '../../rules/termEstimate';
import { Button, SelectField, TextField } from '../../ui';
import { Options } from './options';

const PCT_OPTIONS = GI_BILL_PERCENTAGES.map((pct) => ({ value: String(pct), label: `${pct}%` }));

interface Estimate {
  monthlyCents: number;
  mhaName: string;
  term: TermEstimate;
  asked: GiBillPin;
}

export interface GiBillEstimateProps {
  /** The school's ZIP, typed in the BAH lookup above. */
  zip: string;
  initial: GiBillPin | null;
  pinned: GiBillPin | null;
  onPin: (pin: GiBillPin | null) => void;
}

function termLine({ asked, term }: Estimate): string {
  const months = `${term.fullMonths} full month${term.fullMonths === 1 ? '' : 's'}`;
  const prorated = term.proratedMonths > 0 ? ` and ${term.proratedMonths} prorated by day` : '';
  return `Term ${formatDate(asked.start)} to ${formatDate(asked.end)}: about ${formatCents(term.totalCents)} (${months}${prorated}).`;
}

export function GiBillEstimate({ zip, initial, pinned, onPin }: GiBillEstimateProps) {
  const [start, setStart] = useState(initial?.start ?? '');
  const [end, setEnd] = useState(initial?.end ?? '');
  const [pct, setPct] = useState(initial?.pct ?? 100);
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const [estimate, setEstimate] = useState<Estimate | null>(null);
  const alive = useAlive();

  const run = async () => {
    const check = termInputProblem(zip, start, end);
    setProblem(check);
    setEstimate(null);
    if (check !== null) return;
    setBusy(true);
    try {
      const result = await call('bah_lookup', { zip, grade: 'E-5', withDependents: true });
      const monthlyCents = giBillMonthlyCents(result.monthlyCents, pct);
      const term = termEstimate(start, end, monthlyCents);
      if (!alive()) return;
      if (term === null) setProblem(DATES_MISSING);
      else setEstimate({ monthlyCents, mhaName: result.mhaName, term, asked: { zip, start, end, pct } });
    } catch (reason) {
      if (alive()) setProblem(toCommandError(reason).message);
    } finally {
      if (alive()) setBusy(false);
    }
  };

  const isPinned = estimate !== null && sameGiBillPin(pinned, estimate.asked);
  return (
    <div data-testid="gi-bill">
      <h4 className="calc-subhead">GI Bill housing estimate (school term)</h4>
      <div className="calc-row">
        <TextField label="Term starts" type="date" value={start} onChange={(event) => setStart(event.target.value)} />
        <TextField label="Term ends" type="date" value={end} onChange={(event) => setEnd(event.target.value)} />
        <SelectField label="GI Bill percentage (from your COE)" value={String(pct)} onChange={(event) => setPct(Number(event.target.value))}>
          <Options items={PCT_OPTIONS} />
        </SelectField>
        <Button disabled={busy} onClick={() => void run()}>
          {busy ? 'Estimating…' : 'Estimate'}
        </Button>
      </div>
      {problem && <p className="calc-error">{problem}</p>}
      {estimate && (
        <>
          <p>
            <strong>{formatCents(estimate.monthlyCents)}/mo</strong> while enrolled at your {estimate.asked.pct}% level (
            {estimate.mhaName}).
          </p>
          <p data-testid="gi-bill-term">{termLine(estimate)}</p>
          <button type="button" className="link-button" onClick={() => onPin(isPinned ? null : estimate.asked)}>
            {isPinned ? 'Remove from Benefits summary' : 'Show on Benefits summary'}
          </button>
        </>
      )}
      <p className="calc-note">
        An estimate from the dates you entered and the published E-5 with dependents rate at the school&apos;s ZIP.
        Assumes in-person attendance at more than half time; the official amount is what VA pays.
      </p>
    </div>
  );
}
