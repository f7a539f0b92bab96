import { useChange, useCommand } from '../../state/data';
import { formatDate, todayKey } from '../../rules/dates';
import type { RecordRequest, RecordRequestStatus } from '../../rules/records';
import { requestStatusLabel, requestsFooter } from '../../rules/recordRequests';
import { restoreRecordRequest } from '../../bridge/restoreRecords';
import { useFrame } from '../../frame/frame';
import { Button } from '../../ui';
import { DatesCardFrame } from './DatesCardFrame';
import { RECORD_REQUEST_DRAFT_KEY, RecordRequestForm } from './RecordRequestForm';
import './dates.css';

export const REQUESTS_EMPTY =
  'A C-file or records request can take months. Log what you asked for so you always know what is outstanding and what it was called. The Get your records card lists the official places to ask.';

/** Body of the "Records you requested" card. */
export function RecordRequestsCard() {
  const list = useCommand('list_record_requests', {});
  const setStatus = useChange('set_record_request_status');
  const remove = useChange('delete_record_request');
  const items = list.data ?? [];
  const frame = useFrame();
  // One click removes; "Undo" puts the same request back.
  const removeRequest = (request: RecordRequest) =>
    remove.run({ id: request.id }).then(
      () => frame.offerUndo(`Removed the request for “${request.what}”.`, () => restoreRecordRequest(request)),
      () => undefined,
    );
  const waiting = items.filter((r) => r.status === 'waiting').length;
  const mark = (id: number, status: RecordRequestStatus) =>
    void setStatus
      .run({ id, status, receivedOn: status === 'received' || status === 'partial' ? todayKey() : null })
      .catch(() => {});

  return (
    <DatesCardFrame
      testId="record-requests-card"
      AddForm={RecordRequestForm}
      draftKey={RECORD_REQUEST_DRAFT_KEY}
      error={list.error?.message ?? setStatus.error ?? remove.error}
      empty={list.isSuccess && items.length === 0}
      emptyText={REQUESTS_EMPTY}
      footer={requestsFooter(waiting)}
    >
      {items.map((r) => (
        <RequestRow key={r.id} request={r} onStatus={(status) => mark(r.id, status)} onRemove={() => void removeRequest(r)} />
      ))}
    </DatesCardFrame>
  );
}

function RequestRow({ request: r, onStatus, onRemove }: { request: RecordRequest; onStatus: (s: RecordRequestStatus) => void; onRemove: () => void }) {
  const waiting = r.status === 'waiting';
  const line = [r.source, `sent ${formatDate(r.requestedOn)}`, r.reference && `ref ${r.reference}`, r.receivedOn && `back ${formatDate(r.receivedOn)}`]
    .filter(Boolean)
    .join(' · ');
  return (
    <li className="dates-row request-row" data-testid="record-request">
      <div className="dates-row__main">
        <span className="dates-row__title">{r.what}</span>
        <span className="dates-row__sub">{line}</span>
        <div className="request-row__actions">
          {waiting ? (
            <>
              <Button variant="quiet" onClick={() => onStatus('received')}>
                Mark received
              </Button>
              <Button variant="quiet" onClick={() => onStatus('partial')}>
                Partly received
              </Button>
              <Button variant="quiet" onClick={() => onStatus('denied')}>
                Denied
              </Button>
            </>
          ) : (
            <Button variant="quiet" onClick={() => onStatus('waiting')}>
              Still waiting
            </Button>
          )}
          <Button variant="quiet" onClick={onRemove}>
            Remove
          </Button>
        </div>
      </div>
      <span className={`status-label ${waiting ? 'tone-emphasis' : 'tone-settled'}`}>{requestStatusLabel(r)}</span>
    </li>
  );
}
