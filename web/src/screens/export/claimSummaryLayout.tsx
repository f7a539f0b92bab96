import { isolate } from '../../rules/bidi';
import { ELSEWHERE_NOTE, evidenceChecklist } from '../../rules/evidence';
import { cleanFolderName, splitChecklist } from '../../rules/exportFolders';
import { formatDate, formatDateTime, plural } from '../../rules/dates';
import type { Appointment, Condition, Document, SymptomEntry } from '../../rules/records';
import { footerDate } from '../../rules/reportText';
import { formatMeanSeverity } from '../../rules/severityTrend';
import type { PrintLayout } from '../../print/printJob';

export const CLAIM_SUMMARY_FILE = 'Claim File Summary.pdf';

export interface ClaimSummaryData {
  conditions: readonly Condition[];
  documents: readonly Document[];
  /** By date, then by when written. */
  entries: readonly SymptomEntry[];
  appointments: readonly Appointment[];
  name: string;
  generated: Date;
}

const NOTE =
  "This packet was assembled by the veteran using Quillbrook, a personal records organizer. It contains the veteran's own documents and records, organized for review by an accredited representative. It contains no advice, opinions, recommendations, or proposed statements. Document copies accompany this summary in the “Documents” folder, filed by category. The present/missing lists below are an inventory of common record types, not a statement of what any claim requires.";

function ratingTag(condition: Condition): string {
  const rating = condition.vaRating === null ? 'No rating recorded' : `Rated ${condition.vaRating}%`;
  return `${rating}${condition.isServiceConnected ? ' · service-connected' : ''}`;
}

const sentenceCase = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

interface ChecklistProps {
  documents: readonly Document[];
  appointments: readonly Appointment[];
  vault: readonly Document[];
}

function Checklist({ documents, appointments, vault }: ChecklistProps) {
  const { present, elsewhere, missing } = splitChecklist(evidenceChecklist(documents, appointments, vault));
  return (
    <div className="print-checklist">
      <div>
        <p className="print-checklist__heading">In this file ({present.length})</p>
        {present.length === 0 ? <p>Nothing yet.</p> : <ul>{present.map((label) => <li key={label} className="is-present">{label}</li>)}</ul>}
      </div>
      <div>
        <p className="print-checklist__heading">Not in this file ({missing.length})</p>
        {missing.length === 0 ? <p>Nothing missing from the list.</p> : <ul>{missing.map((label) => <li key={label}>{label}</li>)}</ul>}
      </div>
      {elsewhere.length > 0 && (
        <div className="print-checklist__elsewhere">
          <p className="print-checklist__heading">{sentenceCase(ELSEWHERE_NOTE)} ({elsewhere.length})</p>
          <ul>{elsewhere.map((label) => <li key={label} className="is-elsewhere">{label}</li>)}</ul>
        </div>
      )}
    </div>
  );
}

function JournalFigures({ entries }: { entries: readonly SymptomEntry[] }) {
  if (entries.length === 0) return <p>No entries for this condition.</p>;
  const rated = entries.map((e) => e.severity).filter((s): s is number => s !== null);
  return (
    <>
      <table className="print-table">
        <tbody>
          <tr><td>Dated entries</td><td className="print-num">{entries.length}</td></tr>
          <tr><td>Date range</td><td className="print-date">{formatDate(entries[0]?.entryDate ?? '')} – {formatDate(entries[entries.length - 1]?.entryDate ?? '')}</td></tr>
          {rated.length > 0 && (
            <tr><td>Severity (recorded on {rated.length})</td><td className="print-num">average {formatMeanSeverity(rated)}/10, highest {Math.max(...rated)}/10</td></tr>
          )}
        </tbody>
      </table>
      <p className="print-footnote">A full, dated journal export with entry text and recorded-at timestamps can be generated separately from the Symptom Journal.</p>
    </>
  );
}

function ConditionSection({ condition, data }: { condition: Condition; data: ClaimSummaryData }) {
  const documents = data.documents.filter((d) => d.relatedConditionId === condition.id);
  const appointments = data.appointments.filter((a) => a.relatedConditionId === condition.id);
  const entries = data.entries.filter((e) => e.relatedConditionId === condition.id);
  return (
    <section className="print-section">
      <div className="print-condition__head">
        <span className="print-condition__name">{condition.name}</span> <span className="print-condition__tag">{ratingTag(condition)}</span>
      </div>
      <Checklist documents={documents} appointments={appointments} vault={data.documents} />
      <h3>Documents ({documents.length})</h3>
      {documents.length === 0 ? <p>None linked to this condition.</p> : (
        <table className="print-table">
          <thead><tr><th>Title</th><th>Category</th><th className="print-date">Document date</th></tr></thead>
          <tbody>{documents.map((d) => <tr key={d.id}><td>{d.title}</td><td>{d.category}</td><td className="print-date">{d.docDate ? formatDate(d.docDate) : ''}</td></tr>)}</tbody>
        </table>
      )}
      <h3>Symptom journal</h3>
      <JournalFigures entries={entries} />
      <h3>Appointments ({appointments.length})</h3>
      {appointments.length === 0 ? <p>None linked to this condition.</p> : (
        <table className="print-table">
          <thead><tr><th>Appointment</th><th>Location</th><th className="print-date">When</th></tr></thead>
          <tbody>
            {appointments.map((a) => (
              <tr key={a.id}><td><bdi>{a.title}</bdi>{a.apptType ? ` (${a.apptType})` : ''}</td><td>{a.location ?? ''}</td><td className="print-date">{formatDateTime(a.scheduledAt)}</td></tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}

/** Documents grouped by primary category, categories sorted by name. */
export function byCategory<T extends Pick<Document, 'category'>>(documents: readonly T[]): [string, T[]][] {
  const groups = new Map<string, T[]>();
  for (const doc of documents) groups.set(doc.category, [...(groups.get(doc.category) ?? []), doc]);
  return [...groups.entries()].sort(([a], [b]) => a.localeCompare(b));
}

function Inventory({ documents }: { documents: readonly Document[] }) {
  const groups = byCategory(documents);
  return (
    <section className="print-section">
      <h2 className="print-section__title">
        Complete document inventory <span className="print-condition__tag">{plural(documents.length, 'document', 'documents')} in {plural(groups.length, 'category', 'categories')}</span>
      </h2>
      {documents.length === 0 && <p>No documents in the vault.</p>}
      {groups.map(([category, docs]) => (
        <div key={category}>
          <p className="print-band"><span>{category}</span> <span>{docs.length}</span></p>
          <ul>
            {docs.map((d) => (
              <li key={d.id}>
                <bdi>{d.title}</bdi>
                {d.fileBlobPath === '' && ' (entry only, no file attached)'}
                {d.tags.length > 0 && <> · tags: {d.tags.map((tag, i) => <span key={tag}>{i > 0 && ', '}<bdi>{tag}</bdi></span>)}</>}
              </li>
            ))}
          </ul>
        </div>
      ))}
    </section>
  );
}

export function claimSummaryLayout(data: ClaimSummaryData): PrintLayout {
  const { name, generated, entries } = data;
  const rated = entries.filter((e) => e.severity !== null).length;
  const stats: [number, string][] = [
    [data.conditions.length, 'Claimed conditions'],
    [data.documents.length, 'Documents'],
    [entries.length, `Journal entries${rated > 0 ? ` · ${rated} rated` : ''}`],
    [data.appointments.length, 'Appointments'],
  ];
  return {
    footer: `Claim File Summary${name ? ` · ${isolate(name)}` : ''} · Generated ${footerDate(generated)}`,
    content: (
      <>
        <h1 className="print-letterhead__title">Claim File Summary</h1>
        <p className="print-letterhead__subtitle">
          {name ? `Prepared by ${name} · ` : ''}Generated {formatDateTime(generated.toISOString())}
        </p>
        <div className="print-stats">
          {stats.map(([n, caption]) => (
            <div key={caption}><span className="print-stat__number">{n}</span> <span className="print-stat__caption">{caption}</span></div>
          ))}
        </div>
        <p className="print-note">{NOTE}</p>
        {data.conditions.map((c) => <ConditionSection key={c.id} condition={c} data={data} />)}
        <Inventory documents={data.documents} />
      </>
    ),
  };
}

/** The folder a category's copies go to, under the export root. */
export const documentsFolder = (category: string) => ['Documents', cleanFolderName(category)];
