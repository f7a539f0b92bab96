import { deadlineStatus, doneToggleTitle } from '../../rules/claimDates';
import { useChange, useCommand } from '../../state/data';
import { formatDate } from '../../rules/dates';
import type { Deadline } from '../../rules/records';
import { restoreDeadline } from '../../bridge/restoreRecords';
import { useFrame } from '../../frame/frame';
import { useOptimistic } from '../../state/optimistic';
import { CLAIM_DATE_DRAFT_KEY, ClaimDateForm } from './ClaimDateForm';
import { DatesCardFrame } from './DatesCardFrame';
import './dates.css';

export const CLAIM_DATES_EMPTY =
  'Track a claim you filed and watch the days count up, or add a date from a VA letter and watch the countdown.';
export const CLAIM_DATES_FOOTER =
  'You enter these dates from your own records and letters. Quillbrook only counts days. It never calculates legal deadlines or predicts decisions.';

/** Body of the "Claims & dates" card: filed claims counting up, dates from letters counting down. */
export function ClaimDatesCard() {
  const list = useCommand('list_deadlines', {});
  const setDone = useChange('set_deadline_done');
  const remove = useChange('delete_deadline');
  const items = list.data ?? [];
  const frame = useFrame();
  // One click removes; "Undo" puts the same item back.
  const removeItem = (item: Deadline) =>
    remove.run({ id: item.id }).then(
      () => frame.offerUndo(`Removed “${item.title}”.`, () => restoreDeadline(item)),
      () => undefined,
    );
  return (
    <DatesCardFrame
      testId="claim-dates-card"
      AddForm={ClaimDateForm}
      draftKey={CLAIM_DATE_DRAFT_KEY}
      error={list.error?.message ?? setDone.error ?? remove.error}
      empty={list.isSuccess && items.length === 0}
      emptyText={CLAIM_DATES_EMPTY}
      footer={CLAIM_DATES_FOOTER}
    >
      {items.map((item) => (
        <DatedRow
          key={item.id}
          item={item}
          onToggle={(done) => setDone.run({ id: item.id, done })}
          onDelete={() => void removeItem(item)}
        />
      ))}
    </DatesCardFrame>
  );
}

function DatedRow({ item, onToggle, onDelete }: { item: Deadline; onToggle: (done: boolean) => Promise<unknown>; onDelete: () => void }) {
  // The tick answers at once; a failed save puts it back and the card's red box says why.
  const done = useOptimistic(item.done, onToggle);
  const shown = { ...item, done: done.value };
  const status = deadlineStatus(shown);
  const toggle = doneToggleTitle(shown);
  return (
    <li className={`dates-row${shown.done ? ' is-done' : ''}`} data-testid="claim-date">
      <input type="checkbox" className="dates-row__check" checked={shown.done} title={toggle} aria-label={`${toggle}: ${item.title}`} onChange={(e) => done.set(e.target.checked)} />
      <div className="dates-row__main">
        <span className="dates-row__title">{item.title}</span>
        <span className="dates-row__sub">
          {item.kind === 'filed' ? 'Filed ' : 'Due '}
          {formatDate(item.dueDate)}
          {item.source && ` · ${item.source}`}
        </span>
      </div>
      {status !== null && <span className={`status-label tone-${status.tone}`}>{status.text}</span>}
      <button type="button" className="icon-button" aria-label={`Delete ${item.title}`} title={`Delete ${item.title}`} onClick={onDelete}>
        ✕
      </button>
    </li>
  );
}
