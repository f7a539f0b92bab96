import { useMemo, useState } from 'react';
import { countByDay, monthOf, type MonthRef } from '../../rules/calendar';
import { useChange, useCommand } from '../../state/data';
import { formatDate, todayKey } from '../../rules/dates';
import { useTransientMessage } from '../../state/hooks';
import { EMPTY_JOURNAL_TEXT, listHeading } from '../../rules/journal';
import type { SymptomEntry } from '../../rules/records';
import { parseSymptomTracker, sameSymptomName, symptomId, symptomTrackerText } from '../../rules/trackers';
import { Button, ConfirmDialog, ErrorBox, SelectField, SeverityTrendChart } from '../../ui';
import { ConditionOptions } from '../conditions/ConditionOptions';
import { EntryCard } from './EntryCard';
import { ENTRY_DRAFT_KEY, EntryForm, type KeptEntry } from './EntryForm';
import { useUnsavedApi } from '../../state/useUnsaved';
import { JournalCalendar } from './JournalCalendar';
import { JournalExportDialog, type ExportResult } from './JournalExportDialog';
import './JournalPanel.css';

/** Content of the "Symptom Journal" panel: calendar, trend, entries, form and PDF export. */
export function JournalPanel() {
  const [conditionId, setConditionId] = useState<number | null>(null);
  const [day, setDay] = useState<string | null>(null);
  const [month, setMonth] = useState<MonthRef>(() => monthOf(new Date()));
  const unsaved = useUnsavedApi();
  // An entry being written when the vault locked opens again, with its text.
  const [editing, setEditing] = useState<SymptomEntry | 'new' | null>(() => {
    const kept = unsaved?.keptDraft(ENTRY_DRAFT_KEY) as KeptEntry | null | undefined;
    return kept == null ? null : (kept.entry ?? 'new');
  });
  const [deleting, setDeleting] = useState<SymptomEntry | null>(null);
  const [exporting, setExporting] = useState(false);
  const [status, showStatus] = useTransientMessage(5000);
  const [tracked, showTracked] = useTransientMessage(3500);
  const [exportError, setExportError] = useState<string | null>(null);

  const conditions = useCommand('list_conditions', {});
  const entries = useCommand('list_symptom_entries', { filter: conditionId === null ? {} : { relatedConditionId: conditionId } });
  const tracker = useCommand('get_symptom_tracker', {});
  const remove = useChange('delete_symptom_entry');
  const saveTracker = useChange('set_symptom_tracker');

  const all = entries.data ?? [];
  const counts = useMemo(() => countByDay(all.map((entry) => entry.entryDate)), [all]);
  const shown = day === null ? all : all.filter((entry) => entry.entryDate === day);
  const conditionList = conditions.data ?? [];
  const conditionName = conditionList.find((c) => c.id === conditionId)?.name ?? null;
  const symptoms = tracker.isSuccess ? parseSymptomTracker(tracker.data) : null;

  function trackAction(entry: SymptomEntry): (() => void) | null {
    const name = entry.condition?.trim() ?? '';
    if (symptoms === null || name === '' || symptoms.some((s) => sameSymptomName(s.name, name))) return null;
    return () => {
      const next = [...symptoms, { id: symptomId(), name, createdAt: new Date().toISOString() }];
      saveTracker.run({ json: symptomTrackerText(next) }).then(() => showTracked(`Tracking "${name}" on the dashboard.`), () => {});
    };
  }

  function exportEnded(result: ExportResult) {
    setExporting(false);
    setExportError('error' in result ? result.error : null);
    if ('saved' in result) showStatus(`Saved PDF to ${result.saved}`);
    if ('message' in result) showStatus(result.message);
  }

  if (editing !== null) {
    return (
      <EntryForm
        entry={editing === 'new' ? null : editing}
        day={day ?? todayKey()}
        onDone={() => setEditing(null)}
      />
    );
  }

  return (
    <div className="journal" data-testid="journal">
      <div className="journal__toolbar">
        <SelectField
          label="Condition"
          className="journal__filter"
          value={conditionId === null ? '' : String(conditionId)}
          onChange={(e) => setConditionId(e.target.value === '' ? null : Number(e.target.value))}
        >
          <ConditionOptions conditions={conditionList} blank="All conditions" />
        </SelectField>
        <div className="button-row">
          <Button variant="primary" onClick={() => setEditing('new')}>
            New entry
          </Button>
          <Button disabled={all.length === 0} onClick={() => setExporting(true)}>
            Export to PDF…
          </Button>
        </div>
      </div>
      {(status ?? tracked) && (
        <p className="journal__status" role="status">
          {status ?? tracked}
        </p>
      )}
      <ErrorBox message={entries.error?.message ?? conditions.error?.message ?? exportError ?? remove.error ?? saveTracker.error} />

      <JournalCalendar month={month} onMonth={setMonth} counts={counts} selectedDay={day} onSelectDay={setDay} />

      {conditionId !== null && (
        <section className="journal__trend">
          <h3>{conditionName}: severity trend</h3>
          <SeverityTrendChart entries={all} />
        </section>
      )}

      {day !== null && (
        <Button variant="quiet" className="journal__clear-day" onClick={() => setDay(null)}>
          Clear day filter ({formatDate(day)})
        </Button>
      )}
      <h3 className="journal__heading" data-testid="journal-heading">
        {listHeading(day, conditionName, shown.length)}
      </h3>
      {entries.isPending ? (
        <p className="muted">Loading…</p>
      ) : shown.length === 0 ? (
        <p className="muted" data-testid="journal-empty">
          {EMPTY_JOURNAL_TEXT}
        </p>
      ) : (
        shown.map((entry) => (
          <EntryCard key={entry.id} entry={entry} onTrack={trackAction(entry)} onEdit={() => setEditing(entry)} onDelete={() => setDeleting(entry)} />
        ))
      )}

      {deleting !== null && (
        <ConfirmDialog
          title="Delete this entry?"
          busy={remove.pending}
          onCancel={() => setDeleting(null)}
          onConfirm={() => remove.run({ id: deleting.id }).then(() => setDeleting(null), () => setDeleting(null))}
        >
          The journal entry from {formatDate(deleting.entryDate)} will be permanently removed.
        </ConfirmDialog>
      )}
      {exporting && (
        <JournalExportDialog conditions={conditionList} conditionId={conditionId} onClose={() => setExporting(false)} onResult={exportEnded} />
      )}
    </div>
  );
}
