import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { createDebouncer } from './debounce';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it('runs once with the last value, the wait restarting on each change', () => {
  const run = vi.fn();
  const save = createDebouncer(400, run);
  save.schedule(1);
  vi.advanceTimersByTime(300);
  save.schedule(2);
  vi.advanceTimersByTime(399);
  expect(run).not.toHaveBeenCalled();
  vi.advanceTimersByTime(1);
  expect(run.mock.calls).toEqual([[2]]);
});

it('flushes a pending value at once and only once', () => {
  const run = vi.fn();
  const save = createDebouncer(400, run);
  save.schedule('a');
  save.flush();
  save.flush();
  vi.advanceTimersByTime(1000);
  expect(run.mock.calls).toEqual([['a']]);
});

it('cancel drops the pending value', () => {
  const run = vi.fn();
  const save = createDebouncer(400, run);
  save.schedule('a');
  save.cancel();
  save.flush();
  vi.advanceTimersByTime(1000);
  expect(run).not.toHaveBeenCalled();
});
