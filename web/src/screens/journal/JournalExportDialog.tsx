import { useState } from 'react';
import { call, hostCall } from '../../bridge/commands';
import { toCommandError } from '../../bridge/bridge';
import { STORAGE_KEYS, readSetting, rememberClaimantName } from '../../rules/preferences';
import type { Condition, JournalFilter } from '../../rules/records';
import { chronological } from '../../rules/reportText';
import { printJob } from '../../print/printJob';
import { Button, Dialog, ErrorBox, SelectField, TextField } from '../../ui';
import { ConditionOptions } from '../conditions/ConditionOptions';
import { journalLayout } from './journalLayout';

export const NOTHING_TO_EXPORT = 'No entries match those filters. Nothing to export.';

export type ExportResult = { saved: string } | { message: string } | { error: string };

export interface JournalExportDialogProps {
  conditions: readonly Condition[];
  /** The panel's condition filter, preset here. */
  conditionId: number | null;
  onClose: () => void;
  /** Called once the export ended (saved, nothing to export, or failed); the dialog is closed then. */
  onResult: (result: ExportResult) => void;
}

/** "Export journal to PDF": name, date range and condition, then where to save. */
export function JournalExportDialog({ conditions, conditionId, onClose, onResult }: JournalExportDialogProps) {
  const [name, setName] = useState(() => readSetting(window.localStorage, STORAGE_KEYS.claimantName) ?? '');
  const [from, setFrom] = useState('');
  const [to, setTo] = useState('');
  const [condition, setCondition] = useState(conditionId === null ? '' : String(conditionId));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  async function run() {
    const trimmed = name.trim();
    rememberClaimantName(window.localStorage, trimmed);
    const filter: JournalFilter = {};
    if (condition !== '') filter.relatedConditionId = Number(condition);
    if (from !== '') filter.from = from;
    if (to !== '') filter.to = to;
    const entries = chronological(await call('list_symptom_entries', { filter }));
    if (entries.length === 0) return onResult({ message: NOTHING_TO_EXPORT });
    const path = await hostCall('dialog_save', {
      title: 'Save journal PDF',
      defaultPath: `Symptom Journal${trimmed ? ` - ${trimmed}` : ''}.pdf`,
      filters: [{ name: 'PDF', extensions: ['pdf'] }],
    });
    if (path === null) return setBusy(false);
    const conditionName = conditions.find((c) => String(c.id) === condition)?.name ?? null;
    const outcome = await printJob(journalLayout({ entries, name: trimmed, from, to, conditionName, generated: new Date() }), path);
    onResult(outcome.ok ? { saved: path } : { error: outcome.message });
  }

  function confirm() {
    setBusy(true);
    setError(null);
    run().catch((reason: unknown) => {
      setBusy(false);
      setError(toCommandError(reason).message);
    });
  }

  return (
    <Dialog
      title="Export journal to PDF"
      onClose={busy ? undefined : onClose}
      testId="journal-export-dialog"
      actions={
        <>
          <Button onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button variant="primary" onClick={confirm} disabled={busy}>
            Choose location &amp; save
          </Button>
        </>
      }
    >
      <p>Produces a formal PDF document. You&apos;ll choose where to save it.</p>
      <TextField label="Name on cover page" hint="Optional. Appears as the claimant." placeholder="e.g. Jane A. Veteran" value={name} onChange={(e) => setName(e.target.value)} />
      <div className="journal-export__range">
        <TextField label="From" hint="Blank = earliest" type="date" value={from} onChange={(e) => setFrom(e.target.value)} />
        <TextField label="To" hint="Blank = latest" type="date" value={to} onChange={(e) => setTo(e.target.value)} />
      </div>
      <SelectField label="Condition" value={condition} onChange={(e) => setCondition(e.target.value)}>
        <ConditionOptions conditions={conditions} blank="All conditions" />
      </SelectField>
      <ErrorBox message={error} />
    </Dialog>
  );
}
