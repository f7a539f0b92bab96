import { useState } from 'react';
import { amountToCents, centsToAmount, formatCents } from '../../rules/money';
import type { VrePin } from '../../rules/payProfile';
import { ENROLLMENTS, VRE_EFFECTIVE, VRE_MAX_DEPENDANTS, vreMonthlyCents, type Enrollment } from '../../rules/vre';
import { Button, SelectField, TextField } from '../../ui';
import { Options, countChoices } from './options';

const ENROLLMENT_OPTIONS = ENROLLMENTS.map((value) => ({ value, label: value }));

export function VreSubsistence({ pinned, onPin }: { pinned: VrePin | null; onPin: (pin: VrePin | null) => void }) {
  const [enrollment, setEnrollment] = useState<Enrollment>('Full-time');
  const [dependants, setDependants] = useState(0);
  const [amount, setAmount] = useState(() => centsToAmount(pinned?.monthlyCents ?? vreMonthlyCents('Full-time', 0)));
  const [problem, setProblem] = useState<string | null>(null);

  const fill = (nextEnrollment: Enrollment, nextDependants: number) => {
    setEnrollment(nextEnrollment);
    setDependants(nextDependants);
    setAmount(centsToAmount(vreMonthlyCents(nextEnrollment, nextDependants)));
  };
  const show = () => {
    const cents = amountToCents(amount);
    if (cents === null || cents <= 0) return setProblem('Enter your monthly subsistence amount.');
    setProblem(null);
    onPin({ monthlyCents: cents });
  };
  const remove = () => {
    onPin(null);
    setAmount('');
  };

  return (
    <div data-testid="vre">
      <h4 className="calc-subhead">VR&amp;E subsistence (Chapter 31)</h4>
      <p>
        On VR&amp;E (Chapter 31)? Pick your enrollment and dependents to fill the current subsistence rate, or type your
        own award amount. If you elected the Post-9/11 housing rate instead, use the GI Bill estimate above — it&apos;s
        the same BAH-rate figure.
      </p>
      <div className="calc-row">
        <SelectField label="Enrollment" value={enrollment} onChange={(event) => fill(event.target.value as Enrollment, dependants)}>
          <Options items={ENROLLMENT_OPTIONS} />
        </SelectField>
        <SelectField label="Dependents" value={String(dependants)} onChange={(event) => fill(enrollment, Number(event.target.value))}>
          <Options items={countChoices(VRE_MAX_DEPENDANTS)} />
        </SelectField>
        <TextField
          label="Monthly amount"
          inputMode="decimal"
          value={amount}
          onChange={(event) => setAmount(event.target.value.replace(/[^\d.]/g, ''))}
        />
      </div>
      <div className="button-row">
        <Button disabled={amount === '' || !(Number(amount) > 0)} onClick={show}>
          Show on Benefits summary
        </Button>
        {pinned && <Button onClick={remove}>Remove</Button>}
      </div>
      {problem && <p className="calc-error">{problem}</p>}
      {pinned && <p>Showing {formatCents(pinned.monthlyCents)}/mo on the Benefits summary.</p>}
      <p className="calc-note">
        Chapter 31 institutional-training subsistence rates effective {VRE_EFFECTIVE}, published by VA. Informational
        only; Quillbrook never determines VR&amp;E eligibility or your rate.
      </p>
    </div>
  );
}
