import { describe, expect, it } from 'vitest';
import type { RecordRequest } from './records';
import { requestStatusLabel, requestsFooter } from './recordRequests';

const now = new Date(2025, 2, 10, 22, 30);

describe('record request status labels', () => {
  it.each([
    ['waiting', '2025-03-10', '0 days waiting'],
    ['waiting', '2025-03-09', '1 day waiting'],
    ['waiting', '2024-12-10', '90 days waiting'],
    ['waiting', '2025-04-01', '0 days waiting'],
    ['waiting', 'sometime', '0 days waiting'],
    ['received', '2024-12-10', 'Received'],
    ['partial', '2024-12-10', 'Partly received'],
    ['denied', '2024-12-10', 'Denied'],
  ])('%s since %s reads %j', (status, requestedOn, label) => {
    expect(requestStatusLabel({ status: status as RecordRequest['status'], requestedOn }, now)).toBe(label);
  });

  it('the footer counts what is still outstanding only when something is', () => {
    expect(requestsFooter(2)).toMatch(/^2 still outstanding\. Quillbrook only counts/);
    expect(requestsFooter(0)).toMatch(/^Quillbrook only counts the days/);
  });
});
