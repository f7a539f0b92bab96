import { useEffect, useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call } from '../../bridge/commands';
import { useCommand, useRecordsChanged } from '../../state/data';
import { useAlive, useTransientMessage } from '../../state/hooks';
import { parseSymptomTracker, symptomId, symptomTrackerText, type TrackedSymptom } from '../../rules/trackers';
import { useFrame } from '../../frame/frame';
import { Button } from '../../ui';
import { CardActions } from '../dashboard/CardActions';
import { AddSymptom } from './AddSymptom';
import { TrackedSymptomRow } from './TrackedSymptomRow';
import { saveSymptomSummaryPdf } from './symptomSummaryPdf';
import './dashboardCards.css';

/** Dashboard card: symptoms pinned with their journal history. */
export function SymptomTrackerCard() {
  const frame = useFrame();
  const changed = useRecordsChanged();
  const alive = useAlive();
  const stored = useCommand('get_symptom_tracker', {});
  const journal = useCommand('list_symptom_entries', { filter: {} });
  const [edited, setEdited] = useState<TrackedSymptom[] | null>(null);
  const [adding, setAdding] = useState(false);
  const [message, showMessage] = useTransientMessage(4000);
  const [error, setError] = useState<string | null>(null);

  // A reload (after our own save or a change elsewhere) replaces the edited copy.
  useEffect(() => setEdited(null), [stored.data]);
  const symptoms = edited ?? parseSymptomTracker(stored.data);
  const entries = journal.data ?? [];
  const openJournal = () => frame.openPanel({ name: 'journal' });

  const store = (next: TrackedSymptom[]) => {
    setEdited(next);
    call('set_symptom_tracker', { json: symptomTrackerText(next) }).then(changed, () => undefined);
  };
  const track = (name: string) => {
    store([...symptoms, { id: symptomId(), name, createdAt: new Date().toISOString() }]);
    setAdding(false);
  };
  const exportPdf = async () => {
    setError(null);
    try {
      const outcome = await saveSymptomSummaryPdf(symptoms, entries);
      if (!alive() || outcome === null) return;
      if ('saved' in outcome) showMessage(`Saved ${outcome.saved}`);
      else setError(outcome.error);
    } catch (reason) {
      if (alive()) setError(toCommandError(reason).message);
    }
  };

  return (
    <div className="dash-body" data-testid="symptom-tracker">
      <CardActions>
        <button type="button" className="link-button dash-link" onClick={openJournal}>
          Open journal
        </button>
      </CardActions>
      {symptoms.length === 0 && !adding && stored.isFetched && (
        <div>
          <p className="muted">
            Pin a symptom here to keep its journal history in view. You can also track one straight from a journal entry.
          </p>
          <Button onClick={() => setAdding(true)}>Begin tracking</Button>
        </div>
      )}
      {symptoms.length > 0 && (
        <ul className="symptom-list">
          {symptoms.map((symptom) => (
            <TrackedSymptomRow
              key={symptom.id}
              symptom={symptom}
              entries={entries}
              onStop={() => store(symptoms.filter((s) => s.id !== symptom.id))}
              onLog={openJournal}
            />
          ))}
        </ul>
      )}
      {adding ? (
        <AddSymptom symptoms={symptoms} onAdd={track} onCancel={() => setAdding(false)} />
      ) : (
        symptoms.length > 0 && (
          <button type="button" className="link-button" onClick={() => setAdding(true)}>
            + Track a symptom
          </button>
        )
      )}
      {symptoms.length > 0 && (
        <div className="button-row">
          <Button onClick={() => void exportPdf()}>Export symptoms</Button>
        </div>
      )}
      {message && <p className="success-text" role="status">{message}</p>}
      {error && <p className="calc-error">{error}</p>}
      <p className="dash-note">Pins show your own journal entries. Quillbrook records them, never rates or interprets them.</p>
    </div>
  );
}
