// The "Export files" bundle: copies filed by category and the ticked PDFs,
// printed strictly one after another into one new folder.

import { toCommandError } from '../../bridge/bridge';
import { call } from '../../bridge/commands';
import { exportRootName, joinPath, type SavedExport } from '../../rules/exportFolders';
import type { Document } from '../../rules/records';
import { chronological } from '../../rules/reportText';
import { printJob, type PrintLayout } from '../../print/printJob';
import { benefitsSummaryLayout, loadBenefitsSummary } from '../conditions/benefitsSummaryPdf';
import { journalLayout } from '../journal/journalLayout';
import { byCategory, CLAIM_SUMMARY_FILE, claimSummaryLayout, documentsFolder } from './claimSummaryLayout';

export interface BundleChoice {
  documents: boolean;
  claimSummary: boolean;
  benefits: boolean;
  journal: boolean;
  name: string;
  /** Copies named by their titles instead of their file names. */
  nameByTitle: boolean;
}

export interface BundleResult {
  root: string;
  fileCount: number;
  pdfCount: number;
  failures: string[];
  record: SavedExport | null;
}

export type Progress = (title: string, detail: string) => void;

/** Every record a claim file summary is drawn from, read together. */
export async function readClaimRecords() {
  const [conditions, entries, appointments, documents] = await Promise.all([
    call('list_conditions', {}),
    call('list_symptom_entries', { filter: {} }),
    call('list_appointments', {}),
    call('list_documents', { filter: {} }),
  ]);
  return { conditions, entries, appointments, documents };
}

/**
 * Copies the documents that have a file into Documents/<category>, one
 * document per call, so the count is every copy written and each failure is
 * a line naming its document. `nameByTitle` names the copies by their titles.
 */
export async function exportByCategory(
  root: string,
  documents: readonly Document[],
  progress: (done: number, total: number) => void,
  nameByTitle = false,
): Promise<{ written: number; failures: string[] }> {
  const withFile = documents.filter((d) => d.fileBlobPath !== '');
  let written = 0;
  const failures: string[] = [];
  let done = 0;
  for (const [category, docs] of byCategory(withFile)) {
    const destDir = joinPath(root, ...documentsFolder(category));
    for (const d of docs) {
      progress(done, withFile.length);
      try {
        const paths = await call('export_documents', { ids: [d.id], destDir, nameByTitle });
        written += paths.length;
      } catch (reason) {
        failures.push(`${category}, ${d.title}: ${toCommandError(reason).message}`);
      }
      done += 1;
    }
  }
  progress(done, withFile.length);
  return { written, failures };
}

export const ITEM_NAMES = { documents: 'Documents', claimSummary: 'Claim file summary', benefits: 'Benefits summary', journal: 'Symptom journal' } as const;

export async function runBundle(folder: string, choice: BundleChoice, progress: Progress, now = new Date()): Promise<BundleResult> {
  const root = joinPath(folder, exportRootName(now));
  progress('Preparing export...', 'Reading your records...');
  const { conditions, entries, appointments, documents } = await readClaimRecords();
  const sortedEntries = chronological(entries);
  let fileCount = 0;
  const failures: string[] = [];
  if (choice.documents) {
    const copies = await exportByCategory(
      root,
      documents,
      (done, total) => progress('Exporting document copies...', `Documents ${done} of ${total}`),
      choice.nameByTitle,
    );
    fileCount = copies.written;
    failures.push(...copies.failures);
  }
  const name = choice.name.trim();
  const pdfs: [string, () => Promise<PrintLayout | null>][] = [];
  if (choice.claimSummary)
    pdfs.push([CLAIM_SUMMARY_FILE, async () => claimSummaryLayout({ conditions, documents, entries: sortedEntries, appointments, name, generated: now })]);
  if (choice.benefits)
    pdfs.push(['Benefits Summary.pdf', async () => {
      const summary = await loadBenefitsSummary(conditions, now);
      return summary && benefitsSummaryLayout(summary);
    }]);
  if (choice.journal)
    pdfs.push(['Symptom Journal.pdf', async () => journalLayout({ entries: sortedEntries, name, from: '', to: '', conditionName: null, generated: now })]);
  let pdfCount = 0;
  for (const [i, [file, layoutOf]] of pdfs.entries()) {
    progress(`Writing PDF ${i + 1} of ${pdfs.length}...`, file);
    try {
      const layout = await layoutOf();
      if (layout === null) {
        failures.push(`${file}: Add a VA rating to at least one condition first.`);
        continue;
      }
      const outcome = await printJob(layout, joinPath(root, file));
      if (outcome.ok) pdfCount++;
      else failures.push(`${file}: ${outcome.message}`);
    } catch (reason) {
      failures.push(`${file}: ${toCommandError(reason).message}`);
    }
  }
  const items = (Object.keys(ITEM_NAMES) as (keyof typeof ITEM_NAMES)[]).filter((k) => choice[k]).map((k) => ITEM_NAMES[k]);
  const record =
    fileCount + pdfCount > 0
      ? { id: `${now.getTime()}-${Math.random().toString(36).slice(2, 8)}`, createdAt: now.toISOString(), path: root, items, fileCount, pdfCount }
      : null;
  return { root, fileCount, pdfCount, failures, record };
}
