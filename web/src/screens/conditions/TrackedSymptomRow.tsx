import { formatDate } from '../../rules/dates';
import type { SymptomEntry } from '../../rules/records';
import { entriesForSymptom, type TrackedSymptom } from '../../rules/trackers';

const SHOWN = 3;

export interface TrackedSymptomRowProps {
  symptom: TrackedSymptom;
  entries: readonly SymptomEntry[];
  onStop: () => void;
  onLog: () => void;
}

export function TrackedSymptomRow({ symptom, entries, onStop, onLog }: TrackedSymptomRowProps) {
  const own = entriesForSymptom(entries, symptom.name);
  const newest = own[0];
  return (
    <li className="symptom-row">
      <div className="symptom-head">
        <strong>{symptom.name}</strong>
        {newest?.severity != null && <span className="muted">last severity {newest.severity}/10</span>}
        <button
          type="button"
          className="icon-button"
          aria-label={`Stop tracking ${symptom.name}`}
          title="Stop tracking (journal entries are untouched)"
          onClick={onStop}
        >
          ✕
        </button>
      </div>
      <p className="muted">
        {newest === undefined
          ? 'No journal entries yet. Log one and it shows here.'
          : `${own.length} journal ${own.length === 1 ? 'entry' : 'entries'} · last ${formatDate(newest.entryDate)}`}
      </p>
      {own.length > 0 && (
        <ul className="symptom-entries">
          {own.slice(0, SHOWN).map((entry) => (
            <li key={entry.id}>
              {formatDate(entry.entryDate)}
              {entry.severity !== null && ` · ${entry.severity}/10`} · {entry.description}
            </li>
          ))}
        </ul>
      )}
      <button type="button" className="link-button" onClick={onLog}>
        Log entry
      </button>
    </li>
  );
}
