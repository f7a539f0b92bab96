import { useState } from 'react';
import { bahResultLine } from '../../rules/benefitLines';
import { toCommandError } from '../../bridge/bridge';
import { DEFAULT_GRADE, PAY_GRADES, zipDigits } from '../../rules/benefitChoices';
import { call } from '../../bridge/commands';
import { useAlive } from '../../state/hooks';
import { formatCents } from '../../rules/money';
import { sameBahPin, type BahPin } from '../../rules/payProfile';
import type { BahResult } from '../../rules/records';
import { Button, Checkbox, SelectField, TextField } from '../../ui';
import { Options } from './options';

const GRADE_OPTIONS = PAY_GRADES.map((grade) => ({ value: grade, label: grade }));
export interface BahLookupProps {
  zip: string;
  onZip: (zip: string) => void;
  initial: BahPin | null;
  pinned: BahPin | null;
  onPin: (pin: BahPin | null) => void;
}

export function BahLookup({ zip, onZip, initial, pinned, onPin }: BahLookupProps) {
  const [grade, setGrade] = useState(initial?.grade ?? DEFAULT_GRADE);
  const [withDependents, setWithDependents] = useState(initial?.withDependents ?? true);
  const [busy, setBusy] = useState(false);
  const [found, setFound] = useState<{ result: BahResult; asked: BahPin } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const alive = useAlive();
  const ready = zip.length === 5 && !busy;

  const lookUp = async () => {
    if (!ready) return;
    const asked = { zip, grade, withDependents };
    setBusy(true);
    setError(null);
    try {
      const result = await call('bah_lookup', asked);
      if (alive()) setFound({ result, asked });
    } catch (reason) {
      if (alive()) {
        setFound(null);
        setError(toCommandError(reason).message);
      }
    } finally {
      if (alive()) setBusy(false);
    }
  };

  const isPinned = found !== null && sameBahPin(pinned, found.asked);
  return (
    <div>
      {found && (
        <p className="calc-card-headline" data-testid="bah-headline">
          {formatCents(found.result.monthlyCents)}/mo
        </p>
      )}
      <div className="calc-row">
        <TextField
          label="ZIP code"
          className="zip-field"
          placeholder="ZIP code"
          inputMode="numeric"
          value={zip}
          onChange={(event) => onZip(zipDigits(event.target.value))}
          onKeyDown={(event) => event.key === 'Enter' && void lookUp()}
        />
        <SelectField label="Pay grade" value={grade} onChange={(event) => setGrade(event.target.value)}>
          <Options items={GRADE_OPTIONS} />
        </SelectField>
        <Checkbox checked={withDependents} onChange={setWithDependents}>
          With dependents
        </Checkbox>
        <Button variant="primary" disabled={!ready} onClick={() => void lookUp()}>
          {busy ? 'Looking up…' : 'Look up'}
        </Button>
      </div>
      {error && <p className="calc-error">{error}</p>}
      {found && (
        <>
          <p data-testid="bah-result">{bahResultLine(found.result)}</p>
          <button type="button" className="link-button" onClick={() => onPin(isPinned ? null : found.asked)}>
            {isPinned ? 'Unpin from Benefits summary' : 'Pin to Benefits summary'}
          </button>
        </>
      )}
    </div>
  );
}
