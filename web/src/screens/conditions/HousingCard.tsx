import { useEffect, useState } from 'react';
import { useRecordsChanged } from '../../state/data';
import { useAlive } from '../../state/hooks';
import type { PayProfile, PayProfileChanges } from '../../rules/payProfile';
import { BahLookup } from './BahLookup';
import { CalculatorCard } from './CalculatorCard';
import { GiBillEstimate } from './GiBillEstimate';
import { VreSubsistence } from './VreSubsistence';
import { loadPayProfile, savePayProfile } from './payProfileStore';

type Pins = Pick<PayProfile, 'bah' | 'giBill' | 'vre'>;
export type PinChange = Partial<Pins>;

/** Housing allowances: BAH, a GI Bill term estimate and VR&E subsistence, each can be pinned to the summary. */
export function HousingCard() {
  return (
    <CalculatorCard cardKey="bah" title="BAH lookup (housing rates)">
      <Housing />
    </CalculatorCard>
  );
}

function Housing() {
  const [pins, setPins] = useState<Pins | null>(null);
  const [zip, setZip] = useState('');
  const [pinError, setPinError] = useState<string | null>(null);
  const alive = useAlive();
  const changed = useRecordsChanged();

  useEffect(() => {
    void loadPayProfile().then(({ bah, giBill, vre }) => {
      if (!alive()) return;
      setPins({ bah, giBill, vre });
      setZip(bah?.zip ?? giBill?.zip ?? '');
    });
  }, [alive]);

  const pin = (changes: PinChange & PayProfileChanges) => {
    setPins((current) => (current === null ? current : { ...current, ...changes }));
    setPinError(null);
    savePayProfile(changes).then(changed, (reason: unknown) => {
      if (alive()) setPinError(reason instanceof Error ? reason.message : String(reason));
    });
  };

  if (pins === null) return <p className="muted">Loading…</p>;
  return (
    <div data-testid="housing-card">
      <BahLookup zip={zip} onZip={setZip} initial={pins.bah} pinned={pins.bah} onPin={(bah) => pin({ bah })} />
      <GiBillEstimate zip={zip} initial={pins.giBill} pinned={pins.giBill} onPin={(giBill) => pin({ giBill })} />
      <VreSubsistence pinned={pins.vre} onPin={(vre) => pin({ vre })} />
      {pinError && <p className="calc-error">{pinError}</p>}
      <p className="calc-note">
        Official DoD BAH tables, embedded from the Defense Travel Management Office&apos;s published data, looked up
        entirely offline. Informational only; individual rate protection can mean an actual BAH differs from the current
        table.
      </p>
    </div>
  );
}
