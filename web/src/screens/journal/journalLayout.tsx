import { isolate } from '../../rules/bidi';
import { formatDate, formatDateTime } from '../../rules/dates';
import type { SymptomEntry } from '../../rules/records';
import { dateRangeText, entryDetails, footerDate } from '../../rules/reportText';
import type { PrintLayout } from '../../print/printJob';
import { PrintCover } from '../../print/PrintCover';

export const JOURNAL_STATEMENT =
  'This document is a contemporaneous personal record of symptoms as experienced and recorded on the dates shown. Each entry lists the date the symptoms occurred and the date and time the entry was created.';

/** One entry as the journal PDF and the appointment packet print it. */
export function PrintedEntry({ entry, n, packet = false }: { entry: SymptomEntry; n: number; packet?: boolean }) {
  // The appointment packet is about one condition already: no condition text, no edit times.
  const withCondition = !packet;
  const details = entryDetails(entry, withCondition);
  return (
    <article className="print-entry">
      <div className="print-entry__head">
        <span className="print-entry__date">
          {n}. {formatDate(entry.entryDate)}
        </span>
        {details && <span className="print-entry__details">{details}</span>}
      </div>
      <p>{entry.description}</p>
      {entry.impact && (
        <p>
          <span className="print-label">Impact: </span>
          {entry.impact}
        </p>
      )}
      <p className="print-recorded">
        Recorded {formatDateTime(entry.createdAt)}
        {withCondition && entry.editedAt && ` · last edited ${formatDateTime(entry.editedAt)}`}
      </p>
    </article>
  );
}

export interface JournalReport {
  /** In printing order (by date, then by when written). */
  entries: readonly SymptomEntry[];
  name: string;
  from: string;
  to: string;
  conditionName: string | null;
  generated: Date;
}

/** The symptom journal as a formal PDF: cover, numbered entries, a footer on every page. */
export function journalLayout(report: JournalReport): PrintLayout {
  const { entries, name, from, to, conditionName, generated } = report;
  const footer = `Symptom Journal${name ? ` · ${isolate(name)}` : ''} · Generated ${footerDate(generated)}`;
  return {
    footer,
    content: (
      <>
        <PrintCover title="Symptom Journal" statement={JOURNAL_STATEMENT}>
          {name && (
            <>
              <dt>Claimant</dt>
              <dd>{name}</dd>
            </>
          )}
          <dt>Date range</dt>
          <dd>{dateRangeText(from && formatDate(from), to && formatDate(to))}</dd>
          <dt>Condition</dt>
          <dd>{conditionName ?? 'All conditions'}</dd>
          <dt>Total entries</dt>
          <dd>{entries.length}</dd>
          <dt>Generated</dt>
          <dd>{formatDateTime(generated.toISOString())}</dd>
        </PrintCover>
        <section className="print-section" data-print-split="">
          <h2 className="print-section__title">Entries</h2>
          {entries.map((entry, i) => (
            <PrintedEntry key={entry.id} entry={entry} n={i + 1} />
          ))}
        </section>
      </>
    ),
  };
}
