import { useCallback, useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { useCommand, useRecordsChanged } from '../../state/data';
import { useAlive, useTransientMessage } from '../../state/hooks';
import { useFrame } from '../../frame/frame';
import { ErrorBox } from '../../ui';
import { AddCondition } from './AddCondition';
import { CoverageCard } from './CoverageCard';
import { ConditionRow, type RunAction } from './ConditionRow';
import { HousingCard } from './HousingCard';
import { PayCard } from './PayCard';
import { RatingCard, useSavedCombined } from './RatingCard';
import { saveBenefitsSummaryPdf } from './benefitsSummaryPdf';
import './ConditionsPanel.css';

const EMPTY_TEXT =
  'No conditions yet. Add a claimed condition (Tinnitus, PTSD, back…), then set its rating and link documents, journal entries, and appointments to it.';

/** Content of the "Benefits & conditions" panel. */
export function ConditionsPanel() {
  const frame = useFrame();
  const conditions = useCommand('list_conditions', {});
  const list = conditions.data ?? [];
  const savedCombined = useSavedCombined(conditions.data);
  const [error, setError] = useState<string | null>(null);
  const [saved, showSaved] = useTransientMessage(5000);
  const [printing, setPrinting] = useState(false);
  const [expanded, setExpanded] = useState<ReadonlySet<number>>(new Set());
  const changed = useRecordsChanged();
  const alive = useAlive();

  const run: RunAction = useCallback(
    async (action) => {
      setError(null);
      try {
        await action();
        changed();
        return true;
      } catch (reason) {
        if (alive()) setError(toCommandError(reason).message);
        return false;
      }
    },
    [changed, alive],
  );
  const toggle = (id: number) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  const printSummary = async () => {
    setError(null);
    setPrinting(true);
    try {
      const outcome = await saveBenefitsSummaryPdf(list);
      if (!alive() || outcome === null) return;
      if ('saved' in outcome) showSaved(`Saved PDF to ${outcome.saved}`);
      else setError(outcome.error);
    } catch (reason) {
      if (alive()) setError(toCommandError(reason).message);
    } finally {
      if (alive()) setPrinting(false);
    }
  };

  return (
    <div className="conditions-panel" data-testid="conditions-panel">
      <ErrorBox message={error ?? conditions.error?.message} testId="conditions-error" />
      {list.length > 0 && (
        <>
          <RatingCard conditions={list} />
          <PayCard combined={savedCombined} />
        </>
      )}
      <HousingCard />
      <CoverageCard />
      <div className="conditions-heading">
        <h3>Your conditions</h3>
        {list.length > 0 && (
          <>
            <button type="button" className="link-button" disabled={printing} onClick={() => void printSummary()}>
              Benefits summary PDF…
            </button>
            <button type="button" className="link-button" onClick={() => frame.openExport('handoff')}>
              VSO handoff packet…
            </button>
          </>
        )}
      </div>
      {saved && <p className="success-text" role="status">{saved}</p>}
      {conditions.isPending ? (
        <p className="muted">Loading…</p>
      ) : list.length === 0 ? (
        <p className="muted">{EMPTY_TEXT}</p>
      ) : (
        <ul className="condition-list">
          {list.map((condition) => (
            <ConditionRow
              key={condition.id}
              condition={condition}
              expanded={expanded.has(condition.id)}
              onToggle={() => toggle(condition.id)}
              run={run}
            />
          ))}
        </ul>
      )}
      <AddCondition run={run} onAdded={(condition) => setExpanded((current) => new Set(current).add(condition.id))} />
    </div>
  );
}
