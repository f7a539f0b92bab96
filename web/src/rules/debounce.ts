// A save that waits until the user has stopped changing things, and can be
// finished at once when the screen goes away so the last change is not lost.

export interface Debouncer<T> {
  /** Replaces the pending value and restarts the wait. */
  schedule(value: T): void;
  /** Runs the pending value now, if any. */
  flush(): void;
  cancel(): void;
  /** Whether a value waits to be run. */
  pending(): boolean;
}

export interface TimerEnv {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const windowTimers: TimerEnv = {
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function createDebouncer<T>(ms: number, run: (value: T) => void, timers: TimerEnv = windowTimers): Debouncer<T> {
  let pending: { value: T } | null = null;
  let handle: unknown = null;
  const stop = () => {
    if (handle !== null) timers.clearTimeout(handle);
    handle = null;
  };
  const flush = () => {
    stop();
    if (pending === null) return;
    const { value } = pending;
    pending = null;
    run(value);
  };
  return {
    schedule(value) {
      stop();
      pending = { value };
      handle = timers.setTimeout(flush, ms);
    },
    flush,
    cancel() {
      stop();
      pending = null;
    },
    pending: () => pending !== null,
  };
}
