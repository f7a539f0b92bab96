import { describe, expect, it, vi } from 'vitest';
import { createExtractionQueue, type ExtractionJob } from './extractionQueue';
import type { ExtractionReport } from '../rules/textExtraction';

const OK: ExtractionReport = { pagesWithText: 1, failedPages: 0, pagesSkipped: false, firstError: null };

/** A job whose documents finish only when the test says so. */
function manualJob() {
  const started: number[] = [];
  const finish = new Map<number, (report: ExtractionReport) => void>();
  const job: ExtractionJob = (id, progress) => {
    started.push(id);
    progress.title(`Doc ${id}`);
    progress.page(1, 2);
    return new Promise((resolve) => finish.set(id, resolve));
  };
  return { job, started, finish };
}

describe('extraction queue', () => {
  it('reads one document at a time in the order queued, skipping documents already queued or being read', async () => {
    const { job, started, finish } = manualJob();
    const queue = createExtractionQueue(job);
    const first = queue.add(1);
    queue.add(2);
    expect(queue.add(1)).toBe(first); // being read
    queue.add(2); // queued
    await Promise.resolve();
    expect(started).toEqual([1]);
    expect(queue.progress()).toEqual({ current: { id: 1, title: 'Doc 1', page: 1, pages: 2 }, position: 1, total: 2 });

    finish.get(1)!(OK);
    await expect(first).resolves.toEqual(OK);
    await vi.waitFor(() => expect(started).toEqual([1, 2]));
    expect(queue.progress()).toMatchObject({ position: 2, total: 2 });

    finish.get(2)!(OK);
    await vi.waitFor(() => expect(queue.progress()).toEqual({ current: null, position: 0, total: 0 }));
    expect(started).toEqual([1, 2]);
  });

  it('queues a document again once its reading has finished, counting a fresh run from 1', async () => {
    const { job, started, finish } = manualJob();
    const queue = createExtractionQueue(job);
    const done = queue.add(5);
    await Promise.resolve();
    finish.get(5)!(OK);
    await done;
    await vi.waitFor(() => expect(queue.progress().current).toBeNull());
    queue.add(5);
    await vi.waitFor(() => expect(started).toEqual([5, 5]));
    expect(queue.progress()).toMatchObject({ position: 1, total: 1 });
  });

  it('keeps going after a job that throws, and tells listeners about each stored document', async () => {
    const stored: number[] = [];
    const queue = createExtractionQueue(async (id) => {
      if (id === 1) throw new Error('boom');
      return OK;
    });
    queue.onStored((id) => stored.push(id));
    const [failed, fine] = await Promise.all([queue.add(1), queue.add(2)]);
    expect(failed.firstError).toContain('boom');
    expect(fine).toEqual(OK);
    expect(stored).toEqual([1, 2]);
  });
});
