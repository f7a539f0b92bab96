import { useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { hostCall } from '../../bridge/commands';
import { plural } from '../../rules/dates';
import { nothingWrittenMessage, readSavedExports, withSavedExport, writeSavedExports } from '../../rules/exportFolders';
import { rememberClaimantName, STORAGE_KEYS, storedNameCopiesByTitle } from '../../rules/preferences';
import { Button, Checkbox, Dialog, TextField } from '../../ui';
import { ExportFailed } from './ExportFailed';
import { runBundle, type BundleChoice, type BundleResult } from './runBundle';
import { HandoffDialog } from './HandoffDialog';
import { NameByTitleChoice } from './NameByTitleChoice';
import { SavedExports } from './SavedExports';

type Step =
  | { at: 'form' }
  | { at: 'saved' }
  | { at: 'running'; title: string; detail: string }
  | { at: 'done'; result: BundleResult }
  | { at: 'failed'; message: string; lines?: string[] };

const OPTIONS: [keyof Omit<BundleChoice, 'name' | 'nameByTitle'>, string, string][] = [
  ['documents', 'Document copies', 'Every stored document, filed by category.'],
  ['claimSummary', 'Claim file summary (PDF)', 'An overview of your conditions, documents, journal, and appointments.'],
  ['benefits', 'Benefits summary (PDF)', 'Combined rating and estimated monthly pay from your saved ratings.'],
  ['journal', 'Symptom journal (PDF)', 'Your full symptom journal as a formal document.'],
];

/** The export and VSO handoff dialogs. */
export function ExportDialog({ kind, onClose }: { kind: 'export' | 'handoff'; onClose: () => void }) {
  const [step, setStep] = useState<Step>({ at: 'form' });
  const [choice, setChoice] = useState<BundleChoice>(() => ({
    documents: true,
    claimSummary: true,
    benefits: false,
    journal: false,
    name: localStorage.getItem(STORAGE_KEYS.claimantName) ?? '',
    nameByTitle: storedNameCopiesByTitle(localStorage),
  }));
  const savedCount = readSavedExports(localStorage).length;
  const anything = choice.documents || choice.claimSummary || choice.benefits || choice.journal;

  const [handoff, setHandoff] = useState(kind === 'handoff');
  if (handoff) return <HandoffDialog onClose={onClose} />;

  async function start() {
    rememberClaimantName(localStorage, choice.name.trim());
    try {
      const folder = await hostCall('dialog_open', { title: 'Choose where to create the export folder', directory: true });
      const picked = Array.isArray(folder) ? folder[0] : folder;
      if (!picked) return;
      const result = await runBundle(picked, choice, (title, detail) => setStep({ at: 'running', title, detail }));
      if (result.record) writeSavedExports(localStorage, withSavedExport(readSavedExports(localStorage), result.record));
      const nothing = nothingWrittenMessage(result.fileCount + result.pdfCount, result.failures);
      setStep(nothing === null ? { at: 'done', result } : { at: 'failed', message: nothing, lines: result.failures });
    } catch (reason) {
      setStep({ at: 'failed', message: toCommandError(reason).message });
    }
  }

  switch (step.at) {
    case 'saved':
      return <SavedExports onNew={() => setStep({ at: 'form' })} onClose={onClose} />;
    case 'running':
      return (
        <Dialog title={step.title}>
          <p role="status">{step.detail}</p>
        </Dialog>
      );
    case 'failed':
      return (
        <ExportFailed title="Couldn't create the export" message={step.message} lines={step.lines} onClose={onClose} />
      );
    case 'done':
      return <ExportReady result={step.result} onClose={onClose} />;
  }

  return (
    <Dialog
      title="Export files"
      onClose={onClose}
      wide
      actions={
        <>
          <Button variant="secondary" onClick={() => setStep({ at: 'saved' })}>
            Saved exports{savedCount > 0 ? ` (${savedCount})` : ''}
          </Button>
          <Button variant="secondary" onClick={onClose}>Cancel</Button>
          <Button disabled={!anything} onClick={() => void start()}>Choose folder & export</Button>
        </>
      }
    >
      <Button variant="secondary" onClick={() => setHandoff(true)}>VSO handoff packet</Button>
      <p className="muted">Pick your documents and build the ready-to-hand-over packet your accredited rep wants, summary on top.</p>
      <h3>Or bundle it yourself</h3>
      <p>Tick what to include. Everything ticked is bundled into one folder you can hand over or keep as a backup.</p>
      {OPTIONS.map(([key, label, hint]) => (
        <Checkbox key={key} checked={choice[key]} onChange={(on) => setChoice({ ...choice, [key]: on })}>
          <strong>{label}</strong> <span className="muted">{hint}</span>
        </Checkbox>
      ))}
      {choice.documents && <NameByTitleChoice checked={choice.nameByTitle} onChange={(on) => setChoice({ ...choice, nameByTitle: on })} />}
      <TextField label="Your name (optional)" hint="Shown on the PDF cover pages." value={choice.name} onChange={(event) => setChoice({ ...choice, name: event.target.value })} />
      <p>
        The copies in the folder are <strong>not encrypted</strong>. Save it somewhere you control and delete it once it's handed over.
      </p>
    </Dialog>
  );
}

function ExportReady({ result, onClose }: { result: BundleResult; onClose: () => void }) {
  return (
    <Dialog title="Export ready" onClose={onClose} actions={<Button onClick={onClose}>Done</Button>}>
      <p>Created at:</p>
      <p><code>{result.root}</code></p>
      <ul>
        <li>{plural(result.fileCount, 'document copy', 'document copies')}, filed by category.</li>
        <li>{plural(result.pdfCount, 'PDF document')}</li>
      </ul>
      {result.failures.length > 0 && (
        <>
          <p>Some items couldn't be written:</p>
          <ul role="alert">{result.failures.map((line) => <li key={line}>{line}</li>)}</ul>
        </>
      )}
      <p>These copies aren't encrypted. Hand the folder only to your representative, and delete it once they have it.</p>
    </Dialog>
  );
}
