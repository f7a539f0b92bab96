import { isolate } from '../../rules/bidi';
import { formatDateTime } from '../../rules/dates';
import type { Appointment, SymptomEntry } from '../../rules/records';
import { footerDate } from '../../rules/reportText';
import type { PrintLayout } from '../../print/printJob';
import { PrintCover } from '../../print/PrintCover';
import { PrintedEntry } from '../journal/journalLayout';

export const PACKET_STATEMENT =
  "The entries below are the veteran's own symptom journal, recorded on the dates shown. Quillbrook records these entries; it does not rate, diagnose, or interpret them.";

export interface PacketReport {
  appointment: Appointment;
  conditionName: string | null;
  /** The linked condition's entries, by date and creation time. */
  entries: readonly SymptomEntry[];
  generated: Date;
}

/** The appointment packet: the visit's details, the notes to bring, and the condition's journal. */
export function packetLayout({ appointment: a, conditionName, entries, generated }: PacketReport): PrintLayout {
  return {
    footer: `Appointment Packet · ${isolate(a.title)} · Generated ${footerDate(generated)}`,
    content: (
      <>
        <PrintCover
          title="Appointment Packet"
          notes={
            a.notesBefore && (
              <p className="print-cover__statement">
                <span className="print-label">To bring or mention (my own notes): </span>
                {a.notesBefore}
              </p>
            )
          }
          statement={PACKET_STATEMENT}
        >
          <dt>Appointment</dt>
          <dd>{a.title}</dd>
          <dt>When</dt>
          <dd>{formatDateTime(a.scheduledAt)}</dd>
          {a.location && (
            <>
              <dt>Where</dt>
              <dd>{a.location}</dd>
            </>
          )}
          {a.apptType && (
            <>
              <dt>Type</dt>
              <dd>{a.apptType}</dd>
            </>
          )}
          {conditionName !== null && (
            <>
              <dt>Condition</dt>
              <dd>{conditionName}</dd>
            </>
          )}
          <dt>Journal entries included</dt>
          <dd>{entries.length}</dd>
          <dt>Generated</dt>
          <dd>{formatDateTime(generated.toISOString())}</dd>
        </PrintCover>
        {entries.length > 0 && (
          <section className="print-section" data-print-split="">
            <h2 className="print-section__title">Symptom journal{conditionName !== null ? `: ${conditionName}` : ''}</h2>
            {entries.map((entry, i) => (
              <PrintedEntry key={entry.id} entry={entry} n={i + 1} packet />
            ))}
          </section>
        )}
      </>
    ),
  };
}
