// Putting back a dated item or a records request removed a moment ago, for
// "Undo". The back end gives a new row its own id, so what comes back is the
// same content: every field, the link to a condition, done and status.
import { call } from './commands';
import type { Deadline, RecordRequest } from '../rules/records';

export async function restoreDeadline(item: Deadline): Promise<void> {
  const made = await call('create_deadline', {
    new: { title: item.title, dueDate: item.dueDate, source: item.source, relatedConditionId: item.relatedConditionId, kind: item.kind },
  });
  if (item.done) await call('set_deadline_done', { id: made.id, done: true });
}

export async function restoreRecordRequest(request: RecordRequest): Promise<void> {
  const made = await call('create_record_request', {
    new: {
      what: request.what,
      source: request.source,
      requestedOn: request.requestedOn,
      reference: request.reference,
      notes: request.notes,
    },
  });
  if (request.status !== 'waiting' || request.receivedOn !== null)
    await call('set_record_request_status', { id: made.id, status: request.status, receivedOn: request.receivedOn });
}
