// The symptom summary PDF: the tracked symptoms with their journal entries,
// oldest first, in the style of the journal export.

import { hostCall } from '../../bridge/commands';
import { formatDate, formatDateTime, toDateKey } from '../../rules/dates';
import type { SymptomEntry } from '../../rules/records';
import { entriesForSymptom, type TrackedSymptom } from '../../rules/trackers';
import { printJob, type PrintLayout } from '../../print/printJob';
import { PrintCover } from '../../print/PrintCover';
import { PrintedEntry } from '../journal/journalLayout';

const SYMPTOM_SUMMARY_STATEMENT =
  "This document groups the veteran's own symptom-journal entries by tracked symptom, in the order they were recorded. Each entry lists the date the symptoms occurred and when the entry was created. Quillbrook records these entries; it does not rate, diagnose, or interpret them.";

export function symptomSummaryLayout(symptoms: readonly TrackedSymptom[], entries: readonly SymptomEntry[], now = new Date()): PrintLayout {
  const groups = symptoms.map((symptom) => ({ symptom, entries: entriesForSymptom(entries, symptom.name).reverse() }));
  const total = groups.reduce((sum, group) => sum + group.entries.length, 0);
  return {
    footer: `Symptom Summary · Generated ${formatDate(toDateKey(now))}`,
    content: (
      <>
        <PrintCover title="Symptom Summary" statement={SYMPTOM_SUMMARY_STATEMENT}>
          <dt>Symptoms tracked</dt>
          <dd>{symptoms.length}</dd>
          <dt>Journal entries</dt>
          <dd>{total}</dd>
          <dt>Generated</dt>
          <dd>{formatDateTime(now.toISOString())}</dd>
        </PrintCover>
        {groups.map(({ symptom, entries: own }) => (
          <section className="print-section" data-print-split="" key={symptom.id}>
            <h2 className="print-section__title">{symptom.name}</h2>
            {own.length === 0 ? (
              <p>No journal entries yet.</p>
            ) : (
              own.map((entry, index) => <PrintedEntry key={entry.id} entry={entry} n={index + 1} packet />)
            )}
          </section>
        ))}
      </>
    ),
  };
}

/** Asks for a file and prints the summary; the path on success, null when cancelled. */
export async function saveSymptomSummaryPdf(
  symptoms: readonly TrackedSymptom[],
  entries: readonly SymptomEntry[],
): Promise<{ saved: string } | { error: string } | null> {
  const path = await hostCall('dialog_save', {
    title: 'Export symptoms',
    defaultPath: 'symptom-summary.pdf',
    filters: [{ name: 'PDF', extensions: ['pdf'] }],
  });
  if (!path) return null;
  const outcome = await printJob(symptomSummaryLayout(symptoms, entries), path);
  return outcome.ok ? { saved: path } : { error: outcome.message };
}
