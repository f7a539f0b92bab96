import { useEffect, useState } from 'react';
import { toCommandError } from '../bridge/bridge';
import { useAlive } from './hooks';

export interface Optimistic<T> {
  /** What the control shows: the value just chosen while it is being saved, else the stored one. */
  value: T;
  /** Shows `next` at once and saves it; a failure puts the stored value back and sets `error`. */
  set(next: T): void;
  /** Why the last save failed, as the back end said it; null when it did not. */
  error: string | null;
}

/**
 * A toggle or star that answers at once. The chosen value shows until the
 * stored one catches up with it (after the reload that follows the save), so
 * a slow save never tempts a second click that would undo the first.
 */
export function useOptimistic<T>(stored: T, save: (next: T) => Promise<unknown>): Optimistic<T> {
  const [pending, setPending] = useState<{ value: T } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const alive = useAlive();

  useEffect(() => {
    if (pending !== null && Object.is(pending.value, stored)) setPending(null);
  }, [stored, pending]);

  function set(next: T) {
    setPending({ value: next });
    setError(null);
    save(next).catch((reason: unknown) => {
      if (!alive()) return;
      setPending(null);
      setError(toCommandError(reason).message);
    });
  }

  return { value: pending === null ? stored : pending.value, set, error };
}
