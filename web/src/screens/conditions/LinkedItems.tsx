import { call } from '../../bridge/commands';
import { useCommand } from '../../state/data';
import { formatDate, formatDateTime } from '../../rules/dates';
import { useAllDocuments } from '../../state/documents';
import { ELSEWHERE_NOTE, evidenceChecklist } from '../../rules/evidence';
import type { Condition } from '../../rules/records';
import { useFrame } from '../../frame/frame';
import { SeverityTrendChart } from '../../ui';
import './LinkedItems.css';

const SHOWN_ENTRIES = 5;

/** Everything filed under one condition: evidence gathered, severity trend, documents, mentions, journal, appointments. */
export function LinkedItems({ condition }: { condition: Condition }) {
  const frame = useFrame();
  const id = condition.id;
  const documents = useCommand('list_documents', { filter: { relatedConditionId: id } });
  const entries = useCommand('list_symptom_entries', { filter: { relatedConditionId: id } });
  const appointments = useCommand('list_appointments', { relatedConditionId: id });
  const mentions = useCommand('condition_mentions', { conditionId: id });
  // Every document, for records the vault holds under another condition or none.
  const vault = useAllDocuments();
  const failed = [documents, entries, appointments, mentions, vault].find((query) => query.error);
  if (failed?.error) return <p className="calc-error">{failed.error.message}</p>;
  if (!documents.data || !entries.data || !appointments.data || !mentions.data || !vault.data) return <p className="muted">Loading…</p>;

  const docs = documents.data;
  const journal = entries.data;
  const appts = appointments.data;
  const found = mentions.data;
  const openJournal = () => frame.openPanel({ name: 'journal' });
  const openAppointments = () => frame.openPanel({ name: 'appointments' });

  if (docs.length + journal.length + appts.length + found.length === 0) {
    return (
      <p className="linked-empty">
        Nothing linked to “<bdi>{condition.name}</bdi>” yet. Set a document&apos;s “Related condition”, log a{' '}
        <button type="button" className="link-button" onClick={openJournal}>
          journal entry
        </button>
        , or link an{' '}
        <button type="button" className="link-button" onClick={openAppointments}>
          appointment
        </button>
        , and it will all gather here.
      </p>
    );
  }

  const checks = evidenceChecklist(docs, appts, vault.data);
  const rated = journal.filter((entry) => entry.severity !== null);
  const openMention = async (documentId: number) => {
    try {
      const document = await call('get_document', { id: documentId });
      frame.openDocument(document.id);
    } catch (reason) {
      frame.notify(reason instanceof Error ? reason.message : String(reason));
    }
  };

  return (
    <div className="linked-items" data-testid="linked-items">
      {docs.length + appts.length > 0 && (
        <section>
          <h4>
            Evidence checklist {checks.filter((check) => check.present).length}/{checks.length} gathered
          </h4>
          <ul className="linked-checklist">
            {checks.map((check) => (
              <li key={check.label} data-state={check.state}>
                <span aria-hidden="true">{check.present ? '☑' : '☐'}</span>{' '}
                <span className="visually-hidden">{check.present ? 'Gathered: ' : check.state === 'elsewhere' ? 'In the vault: ' : 'Not yet: '}</span>
                {check.label}
                {check.state === 'elsewhere' && <span className="muted"> — {ELSEWHERE_NOTE}</span>}
              </li>
            ))}
          </ul>
          <p className="calc-note">
            Auto-updates as you file documents and appointments under this condition. A tracker of what you&apos;ve
            gathered, not legal advice.
          </p>
        </section>
      )}
      {rated.length >= 2 && (
        <section>
          <h4>Severity trend</h4>
          <SeverityTrendChart entries={journal} />
        </section>
      )}
      {docs.length > 0 && (
        <section>
          <h4>Documents ({docs.length})</h4>
          <ul className="linked-list">
            {docs.map((doc) => (
              <li key={doc.id}>
                <button type="button" className="linked-open" onClick={() => frame.openDocument(doc.id)}>
                  <span className="linked-title">{doc.title}</span>
                  <span className="muted">
                    {doc.category} · {formatDate(doc.docDate ?? doc.addedAt)}
                  </span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      {found.length > 0 && (
        <section>
          <h4>Mentioned in document text ({found.length})</h4>
          <ul className="linked-list">
            {found.map((mention) => (
              <li key={mention.id}>
                <button type="button" className="linked-open" onClick={() => void openMention(mention.id)}>
                  <span className="linked-title">{mention.title}</span>
                  <span className="muted">
                    {mention.category}
                    {mention.docDate && ` · ${formatDate(mention.docDate)}`} · {mention.pages}{' '}
                    {mention.pages === 1 ? 'page' : 'pages'}
                  </span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      {journal.length > 0 && (
        <section>
          <h4>
            Symptom entries ({journal.length}){' '}
            <button type="button" className="link-button" onClick={openJournal}>
              Open journal
            </button>
          </h4>
          <ul className="linked-list">
            {journal.slice(0, SHOWN_ENTRIES).map((entry) => (
              <li key={entry.id}>
                <span className="linked-title">{formatDate(entry.entryDate)}</span>
                {entry.severity !== null && <span> Severity {entry.severity}/10</span>}
                <span className="linked-text"> {entry.description}</span>
              </li>
            ))}
          </ul>
          {journal.length > SHOWN_ENTRIES && <p className="muted">+{journal.length - SHOWN_ENTRIES} more in the journal</p>}
        </section>
      )}
      {appts.length > 0 && (
        <section>
          <h4>
            Appointments ({appts.length}){' '}
            <button type="button" className="link-button" onClick={openAppointments}>
              Manage
            </button>
          </h4>
          <ul className="linked-list">
            {appts.map((appt) => (
              <li key={appt.id}>
                <span className="linked-title">{appt.title}</span>{' '}
                <span className="muted">
                  {formatDateTime(appt.scheduledAt)}
                  {appt.location && ` · ${appt.location}`}
                </span>
              </li>
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}
