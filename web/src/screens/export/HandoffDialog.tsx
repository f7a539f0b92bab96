import { useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call, hostCall } from '../../bridge/commands';
import { plural } from '../../rules/dates';
import { useAllDocuments } from '../../state/documents';
import { handoffRootName, joinPath, nothingWrittenMessage } from '../../rules/exportFolders';
import { rememberClaimantName, STORAGE_KEYS, storedNameCopiesByTitle } from '../../rules/preferences';
import { chronological } from '../../rules/reportText';
import { printJob } from '../../print/printJob';
import { Button, Checkbox, Dialog, ErrorBox, TextField } from '../../ui';
import { ExportFailed } from './ExportFailed';
import { CLAIM_SUMMARY_FILE, claimSummaryLayout } from './claimSummaryLayout';
import { NameByTitleChoice } from './NameByTitleChoice';
import { exportByCategory, readClaimRecords } from './runBundle';

interface PacketResult {
  root: string;
  summaryOk: boolean;
  copies: number;
  listedOnly: number;
  failures: string[];
}

type Step =
  | { at: 'form' }
  | { at: 'running'; title: string; detail: string }
  | { at: 'done'; result: PacketResult }
  | { at: 'failed'; message: string; lines?: string[] };

interface PacketChoice {
  chosen: ReadonlySet<number>;
  name: string;
  nameByTitle: boolean;
}

async function buildPacket(folder: string, { chosen, name, nameByTitle }: PacketChoice, progress: (t: string, d: string) => void): Promise<PacketResult> {
  const now = new Date();
  progress('Preparing packet…', 'Reading your records…');
  // A folder of its own: an earlier packet of the same day keeps its name and its copies.
  const root = await call('create_export_folder', { parent: folder, name: handoffRootName(now) });
  const { conditions, entries, appointments, documents } = await readClaimRecords();
  const picked = documents.filter((d) => chosen.has(d.id));
  const copies = await exportByCategory(root, picked, (done, total) => progress('Exporting document copies…', `Documents ${done} of ${total}`), nameByTitle);
  progress('Writing the summary PDF…', CLAIM_SUMMARY_FILE);
  const layout = claimSummaryLayout({ conditions, documents, entries: chronological(entries), appointments, name, generated: now });
  const outcome = await printJob(layout, joinPath(root, CLAIM_SUMMARY_FILE));
  const failures = [...copies.failures, ...(outcome.ok ? [] : [`${CLAIM_SUMMARY_FILE}: ${outcome.message}`])];
  return { root, summaryOk: outcome.ok, copies: copies.written, listedOnly: picked.filter((d) => d.fileBlobPath === '').length, failures };
}

/** The folder for an accredited representative: the claim file summary on top, the chosen copies by category. */
export function HandoffDialog({ onClose }: { onClose: () => void }) {
  const documents = useAllDocuments();
  const [chosen, setChosen] = useState<Set<number>>(new Set());
  const [name, setName] = useState(() => localStorage.getItem(STORAGE_KEYS.claimantName) ?? '');
  const [nameByTitle, setNameByTitle] = useState(() => storedNameCopiesByTitle(localStorage));
  const [step, setStep] = useState<Step>({ at: 'form' });
  const list = documents.data ?? [];

  async function start() {
    const trimmed = name.trim();
    rememberClaimantName(localStorage, trimmed);
    try {
      const folder = await hostCall('dialog_open', { title: 'Choose where to create the handoff folder', directory: true });
      const picked = Array.isArray(folder) ? folder[0] : folder;
      if (!picked) return;
      const result = await buildPacket(picked, { chosen, name: trimmed, nameByTitle }, (title, detail) => setStep({ at: 'running', title, detail }));
      const nothing = nothingWrittenMessage(result.copies + (result.summaryOk ? 1 : 0), result.failures);
      setStep(nothing === null ? { at: 'done', result } : { at: 'failed', message: nothing, lines: result.failures });
    } catch (reason) {
      setStep({ at: 'failed', message: toCommandError(reason).message });
    }
  }

  if (step.at === 'running') return <Dialog title={step.title}><p role="status">{step.detail}</p></Dialog>;
  if (step.at === 'failed')
    return (
      <ExportFailed title="Couldn't prepare the packet" message={step.message} lines={step.lines} onClose={onClose} />
    );
  if (step.at === 'done') {
    const r = step.result;
    return (
      <Dialog title="Handoff packet ready" onClose={onClose} actions={<Button onClick={onClose}>Done</Button>}>
        <p><code>{r.root}</code></p>
        <ul>
          <li>{r.summaryOk ? 'Claim File Summary.pdf: the organized overview.' : 'Claim File Summary PDF could not be written (see below). The document copies were still exported.'}</li>
          <li>Documents folder: {plural(r.copies, 'copy', 'copies')}, filed by category.</li>
          {r.listedOnly > 0 && <li>{plural(r.listedOnly, 'chosen entry', 'chosen entries')} without a file {r.listedOnly === 1 ? 'is' : 'are'} listed in the summary only.</li>}
        </ul>
        {r.failures.length > 0 && <ul role="alert">{r.failures.map((line) => <li key={line}>{line}</li>)}</ul>}
        <p>These copies are not encrypted. Hand the folder only to your representative, and delete it once they have it.</p>
      </Dialog>
    );
  }

  const toggle = (id: number, on: boolean) => {
    const next = new Set(chosen);
    if (on) next.add(id);
    else next.delete(id);
    setChosen(next);
  };
  return (
    <Dialog
      title="Prepare a VSO handoff packet"
      onClose={onClose}
      wide
      actions={
        <>
          <Button variant="secondary" onClick={onClose}>Cancel</Button>
          <Button onClick={() => void start()}>Choose folder & generate</Button>
        </>
      }
    >
      <p>
        Creates one folder to hand to your accredited representative (VSO): a <strong>Claim File Summary</strong> PDF of everything you've gathered, plus copies of the documents you choose below, filed by category.
      </p>
      <p>The document copies in the folder are <strong>not encrypted</strong>. Save it somewhere you control and hand it only to your representative.</p>
      <TextField label="Your name (optional)" hint="Shown on the summary's cover page." value={name} onChange={(event) => setName(event.target.value)} />
      <NameByTitleChoice checked={nameByTitle} onChange={setNameByTitle} />
      <h3>Documents to include ({chosen.size})</h3>
      <Button variant="secondary" onClick={() => setChosen(new Set(list.map((d) => d.id)))}>Select all</Button>{' '}
      <Button variant="secondary" onClick={() => setChosen(new Set())}>None</Button>
      {documents.isPending && <p>Loading documents…</p>}
      <ErrorBox message={documents.error?.message} />
      {documents.isSuccess && list.length === 0 && <p>No documents yet. Import your records first, then build the packet.</p>}
      {list.map((d) => (
        <Checkbox key={d.id} checked={chosen.has(d.id)} onChange={(on) => toggle(d.id, on)}>
          {d.title} <span className="muted">{d.category}{d.fileBlobPath === '' ? ' · No attached file — listed in the summary only' : ''}</span>
        </Checkbox>
      ))}
    </Dialog>
  );
}
