import { useMemo } from 'react';
import { formatDate } from '../../rules/dates';
import { KIND_LABELS, byYear, type TimelineItem } from '../../rules/timeline';
import { VirtualSlots } from '../../ui';

type Line = { kind: 'year'; key: string; year: string } | { kind: 'item'; key: string; item: TimelineItem };

interface TimelineListProps {
  items: readonly TimelineItem[];
  onOpen: (item: TimelineItem) => void;
}

/**
 * The dated rows under their year headings. A long claim file puts thousands
 * of documents here, so only the lines in view (and a few either side) are
 * in the page; the rest are stood in for by the scroller's height.
 */
export function TimelineList({ items, onOpen }: TimelineListProps) {
  const lines = useMemo<Line[]>(
    () =>
      byYear(items).flatMap((group) => [
        { kind: 'year' as const, key: `year-${group.year}`, year: group.year },
        ...group.items.map((item) => ({ kind: 'item' as const, key: item.key, item })),
      ]),
    [items],
  );
  return (
    <VirtualSlots
      count={lines.length}
      estimateSize={(index) => (lines[index]!.kind === 'year' ? 48 : 64)}
      itemKey={(index) => lines[index]!.key}
      scrollerClassName="timeline__scroller"
      scrollerTestId="timeline-scroller"
      bodyRole="list"
      bodyClassName="timeline__body"
      slotRole="listitem"
      slotClassName={(index) => (lines[index]!.kind === 'year' ? 'timeline__slot timeline__year' : 'timeline__slot timeline__line')}
    >
      {(index) => {
        const line = lines[index]!;
        return line.kind === 'year' ? (
          <h3>{line.year}</h3>
        ) : (
          <TimelineRow item={line.item} onOpen={line.item.kind === 'deadline' ? null : () => onOpen(line.item)} />
        );
      }}
    </VirtualSlots>
  );
}

function TimelineRow({ item, onOpen }: { item: TimelineItem; onOpen: (() => void) | null }) {
  const body = (
    <>
      <span className="timeline__title">{item.title}</span>
      <span className="timeline__meta">
        {formatDate(item.date)} · <span className={`timeline__kind kind-${item.kind}`}>{KIND_LABELS[item.kind]}</span>
        {item.upcoming && <span className="timeline__upcoming">Upcoming</span>}
        {item.subtitle && ` · ${item.subtitle}`}
      </span>
    </>
  );
  return (
    <div className="timeline__row" data-testid="timeline-item">
      {onOpen === null ? <div className="timeline__static">{body}</div> : <button type="button" className="timeline__open" onClick={onOpen}>{body}</button>}
    </div>
  );
}
