import { useMemo, useState } from 'react';
import { useCommand } from '../../state/data';
import { useAllDocumentsLater } from '../../state/documents';
import type { Appointment, Condition, Deadline, SymptomEntry } from '../../rules/records';
import {
  countsByCondition,
  countsByKind,
  kindToggle,
  ofCondition,
  ordered,
  timelineItems,
  type TimelineItem,
  type TimelineKind,
} from '../../rules/timeline';
import { useFrame } from '../../frame/frame';
import { SelectField } from '../../ui';
import { TimelineList } from './TimelineList';
import './timeline.css';

export const TIMELINE_FOOTER =
  'A dated view of the records you saved. Quillbrook organizes them; it never interprets them or advises on your claim.';

/**
 * Each source loads on its own; a failed one counts as empty so the rest
 * still show. Every source is read with the arguments the other cards use,
 * so each crosses the bridge once; the documents are the list every card
 * showing them all shares.
 */
function useSources() {
  const documents = useAllDocumentsLater();
  const reads = [
    useCommand('list_symptom_entries', { filter: {} }),
    useCommand('list_appointments', {}),
    useCommand('list_deadlines', {}),
    useCommand('list_conditions', {}),
  ] as const;
  const loading = documents.isPending || reads.some((r) => r.isPending);
  const [entries, appointments, deadlines, conditions] = reads.map((r) => r.data ?? []) as [
    SymptomEntry[], Appointment[], Deadline[], Condition[],
  ];
  return { loading, documents: documents.data ?? [], entries, appointments, deadlines, conditions };
}

/** Body of the "Claim timeline" card. */
export function ClaimTimelineCard() {
  const frame = useFrame();
  const sources = useSources();
  const [conditionId, setConditionId] = useState<number | null>(null);
  const [hidden, setHidden] = useState<ReadonlySet<TimelineKind>>(new Set());
  const [newestFirst, setNewestFirst] = useState(true);
  const items = useMemo(() => timelineItems(sources), [sources.documents, sources.entries, sources.appointments, sources.deadlines, sources.conditions]);

  if (sources.loading) return <p className="muted">Loading your timeline…</p>;
  if (items.length === 0) {
    return (
      <div data-testid="timeline-card">
        <p className="muted">As you add documents with dates, journal entries, and appointments, they line up here in the order they happened.</p>
        <p className="dates-footer">{TIMELINE_FOOTER}</p>
      </div>
    );
  }
  const perCondition = countsByCondition(items);
  const ofChosen = ofCondition(items, conditionId);
  const kinds = countsByKind(ofChosen);
  const shown = ordered(ofChosen.filter((item) => !hidden.has(item.kind)), newestFirst);
  const chosenName = sources.conditions.find((c) => c.id === conditionId)?.name ?? '';
  const toggle = (kind: TimelineKind) =>
    setHidden((current) => {
      const next = new Set(current);
      if (!next.delete(kind)) next.add(kind);
      return next;
    });
  const open = (item: TimelineItem) => {
    if (item.kind === 'document') frame.openDocument(item.id);
    if (item.kind === 'journal') frame.openPanel({ name: 'journal' });
    if (item.kind === 'appointment') frame.openPanel({ name: 'appointments' });
  };

  return (
    <div className="timeline" data-testid="timeline-card">
      <div className="timeline__filters">
        <SelectField label="Disability" className="timeline__condition" value={conditionId === null ? '' : String(conditionId)} onChange={(e) => setConditionId(e.target.value === '' ? null : Number(e.target.value))}>
          <option value="">All disabilities</option>
          {sources.conditions.map((c) => (
            <option key={c.id} value={String(c.id)}>
              {c.name} ({perCondition.get(c.id) ?? 0})
            </option>
          ))}
        </SelectField>
        <div className="timeline__kinds" role="group" aria-label="Show kinds">
          {kinds.map(([kind, count]) => {
            const { label, title } = kindToggle(kind, count, !hidden.has(kind));
            return (
              <button key={kind} type="button" className={`seg-chip${hidden.has(kind) ? '' : ' on'}`} aria-pressed={!hidden.has(kind)} title={title} onClick={() => toggle(kind)}>
                {label}
              </button>
            );
          })}
        </div>
        <button type="button" className="btn btn-quiet" title="Flip the order" onClick={() => setNewestFirst((v) => !v)}>
          {newestFirst ? 'Newest first' : 'Oldest first'}
        </button>
      </div>
      {shown.length === 0 ? (
        <p className="muted">{conditionId !== null && ofChosen.length === 0 ? `No timeline items are linked to ${chosenName} yet.` : 'Nothing to show. Turn a filter back on above.'}</p>
      ) : (
        <TimelineList items={shown} onOpen={open} />
      )}
      <p className="dates-footer">{TIMELINE_FOOTER}</p>
    </div>
  );
}

