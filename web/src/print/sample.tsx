// A sample report of several pages that uses every part of the print
// stylesheet: cover block, sections of entries, letterhead, statistics, note,
// checklist, tables and category bands. It has no screen of its own; the
// desktop self-test and the browser tests print it to check PDF output from
// end to end, and it is a handy page to look at when the stylesheet changes.

import { printJob, type PrintLayout, type PrintOutcome } from './printJob';
import { PrintCover } from './PrintCover';

export const SAMPLE_FOOTER = 'Quillbrook sample report · Generated 2026 Jan 15';
export const SAMPLE_ENTRY_COUNT = 14;
export const SAMPLE_ROW_COUNT = 45;

const SAMPLE_STATEMENT =
  'This sample shows how Quillbrook lays out its reports on paper: a cover page, sections of entries that never break across pages, and tables whose column heads repeat on every page they continue on.';

const SEVERITIES = [3, 5, 7, 4, 6, 8, 2];

function day(n: number): string {
  const date = new Date(Date.UTC(2026, 0, 1 + n));
  return date.toISOString().slice(0, 10);
}

function Entry({ n }: { n: number }) {
  const severity = SEVERITIES[n % SEVERITIES.length];
  return (
    <article className="print-entry">
      <div className="print-entry__head">
        <span className="print-entry__date">
          {n}. {day(n)}
        </span>
        <span className="print-entry__details">
          Sample condition · Severity {severity}/10 · {(n % 4) + 1} hr
        </span>
      </div>
      <p>
        Sample entry {n}: stiffness in the lower back on waking, easing after about an hour of gentle movement. Sitting
        through the afternoon brought the ache back, and standing to cook dinner needed two breaks.
      </p>
      <p>
        <span className="print-label">Impact:</span> left work early and skipped the evening walk.
      </p>
      <p className="print-recorded">Recorded {day(n)} 21:{String(n % 60).padStart(2, '0')}</p>
    </article>
  );
}

function SampleContent() {
  const entries = Array.from({ length: SAMPLE_ENTRY_COUNT }, (_, i) => i + 1);
  const rows = Array.from({ length: SAMPLE_ROW_COUNT }, (_, i) => i + 1);
  return (
    <>
      <PrintCover title="Sample Report" statement={SAMPLE_STATEMENT}>
        <dt>Claimant</dt>
        <dd>Jane A. Veteran</dd>
        <dt>Date range</dt>
        <dd>Beginning – Present</dd>
        <dt>Total entries</dt>
        <dd>{SAMPLE_ENTRY_COUNT}</dd>
        <dt>Generated</dt>
        <dd>January 15, 2026, 9:30 AM</dd>
      </PrintCover>

      <section className="print-section" data-print-split="">
        <h2 className="print-section__title">Entries</h2>
        {entries.map((n) => (
          <Entry key={n} n={n} />
        ))}
      </section>

      <div data-print-break-before="">
        <h1 className="print-letterhead__title">Claim File Summary</h1>
        <p className="print-letterhead__subtitle">Prepared by Jane A. Veteran · Generated January 15, 2026</p>
      </div>
      <div className="print-stats">
        <span>
          <span className="print-stat__number">3</span>
          <span className="print-stat__caption">Claimed conditions</span>
        </span>
        <span>
          <span className="print-stat__number">{SAMPLE_ROW_COUNT}</span>
          <span className="print-stat__caption">Documents</span>
        </span>
        <span>
          <span className="print-stat__number">{SAMPLE_ENTRY_COUNT}</span>
          <span className="print-stat__caption">Journal entries</span>
        </span>
      </div>
      <p className="print-note">
        A shaded note box: the summary&apos;s statement to the reader sits here, set in the sans-serif face.
      </p>
      <div className="print-condition__head">
        <span className="print-condition__name">Sample condition</span>
        <span className="print-condition__tag">Rated 20% · service-connected</span>
      </div>
      <div className="print-checklist">
        <div>
          <p className="print-checklist__heading">In this file (2)</p>
          <ul>
            <li className="is-present">Service treatment records</li>
            <li className="is-present">Personal statement</li>
          </ul>
        </div>
        <div>
          <p className="print-checklist__heading">Not in this file (1)</p>
          <ul>
            <li>Nexus letter / DBQ</li>
          </ul>
        </div>
      </div>
      <h3 className="print-band">
        <span>Sample documents</span>
        <span>{SAMPLE_ROW_COUNT}</span>
      </h3>
      <table className="print-table">
        <thead>
          <tr>
            <th>Title</th>
            <th>Category</th>
            <th className="print-date">Document date</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((n) => (
            <tr key={n}>
              <td>Sample document {n}</td>
              <td>Private Medical Records</td>
              <td className="print-date">{day(n)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="print-footnote">End of the sample report.</p>
    </>
  );
}

export function sampleLayout(): PrintLayout {
  return { content: <SampleContent />, footer: SAMPLE_FOOTER };
}

/** Prints the sample report to `destPath`; null on success, else the message. */
export async function printSample(destPath: string): Promise<string | null> {
  const outcome: PrintOutcome = await printJob(sampleLayout(), destPath);
  return outcome.ok ? null : outcome.message;
}
