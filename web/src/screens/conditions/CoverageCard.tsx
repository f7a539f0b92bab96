import { useEffect, useRef, useState } from 'react';
import { call } from '../../bridge/commands';
import { countedPeriods, coverageGaps, monthLabel, monthNumber, parseServicePeriods, type ServicePeriod } from '../../rules/coverage';
import { useAllDocumentsLater } from '../../state/documents';
import { useAlive } from '../../state/hooks';
import { useFrame } from '../../frame/frame';
import { TextField } from '../../ui';
import { CalculatorCard } from './CalculatorCard';
import { CoverageChart } from './CoverageChart';
import { IntegrityFlags } from './IntegrityFlags';
import './CoverageCard.css';

export function CoverageCard() {
  return (
    <CalculatorCard cardKey="file-coverage" title="File coverage (your copy)">
      <Coverage />
    </CalculatorCard>
  );
}

function Coverage() {
  const [periods, setPeriods] = useState<ServicePeriod[] | null>(null);
  const alive = useAlive();
  const frame = useFrame();
  const documents = useAllDocumentsLater();
  const nextKey = useRef(0);
  const [keys, setKeys] = useState<number[]>([]);

  useEffect(() => {
    call('get_service_periods').then(
      (text) => {
        if (!alive()) return;
        const read = parseServicePeriods(text);
        setKeys(read.map(() => nextKey.current++));
        setPeriods(read);
      },
      () => alive() && setPeriods([]),
    );
  }, [alive]);

  const store = (next: ServicePeriod[], nextKeys: number[]) => {
    setPeriods(next);
    setKeys(nextKeys);
    // Errors are ignored: the periods on screen stay as typed.
    call('set_service_periods', { json: JSON.stringify(next) }).catch(() => undefined);
  };
  const edit = (index: number, patch: Partial<ServicePeriod>) =>
    store((periods ?? []).map((period, i) => (i === index ? { ...period, ...patch } : period)), keys);
  // One click removes a period; one with dates in it gets "Undo".
  const remove = (index: number) => {
    const before = periods ?? [];
    const beforeKeys = keys;
    const gone = before[index];
    store(before.filter((_, i) => i !== index), keys.filter((_, i) => i !== index));
    if (gone !== undefined && (gone.from !== '' || gone.to !== ''))
      frame.offerUndo('Removed a service period.', async () => {
        await call('set_service_periods', { json: JSON.stringify(before) });
        if (alive()) {
          setPeriods(before);
          setKeys(beforeKeys);
        }
      });
  };
  const add = () => store([...(periods ?? []), { from: '', to: '' }], [...keys, nextKey.current++]);

  const docs = documents.data ?? [];
  const documentMonths = docs.flatMap((doc) => {
    const month = monthNumber(doc.docDate);
    return month === null ? [] : [month];
  });
  const undated = docs.filter((doc) => monthNumber(doc.docDate) === null).length;
  const spans = countedPeriods(periods ?? []);
  const gaps = coverageGaps(spans, documentMonths);
  const loaded = periods !== null && documents.data !== undefined;

  return (
    <div data-testid="coverage-card">
      <p>
        Enter your service period(s) from your DD-214, and this shows which dates your <em>imported documents</em> cover.
      </p>
      {periods?.map((period, index) => (
        <div className="calc-row coverage-period-row" key={keys[index]}>
          <span className="field-label">Service</span>
          <TextField label={<span className="visually-hidden">Service start</span>} type="date" value={period.from} onChange={(e) => edit(index, { from: e.target.value })} />
          <span className="coverage-period-end">
            <span>to</span>
            <TextField label={<span className="visually-hidden">Service end</span>} type="date" value={period.to} onChange={(e) => edit(index, { to: e.target.value })} />
            <button type="button" className="icon-button" aria-label="Remove period" title="Remove period" onClick={() => remove(index)}>
              ✕
            </button>
          </span>
        </div>
      ))}
      <button type="button" className="link-button" onClick={add} disabled={periods === null}>
        + Add service period
      </button>
      <CoverageChart spans={spans} gaps={gaps} documentMonths={documentMonths} />
      {gaps.map((gap) => (
        <p key={`${gap.from}-${gap.to}`}>
          No documents dated between {monthLabel(gap.from)} and {monthLabel(gap.to)} ({gap.months} months).
        </p>
      ))}
      {loaded && spans.length > 0 && documentMonths.length > 0 && gaps.length === 0 && (
        <p>No stretches of 6+ months without a dated document inside your service period{spans.length > 1 ? 's' : ''}.</p>
      )}
      {undated > 0 && (
        <p>
          {undated} imported {undated === 1 ? 'document has' : 'documents have'} no “date on document”. Adding dates makes
          coverage visible.
        </p>
      )}
      <IntegrityFlags />
      <p className="calc-note">
        These are observations about your imported copy only. A gap here may simply be records you haven&apos;t imported
        yet. Quillbrook never determines what records or evidence any claim requires.
      </p>
    </div>
  );
}
