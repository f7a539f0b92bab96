import { useCallback, useEffect, useRef, useState } from 'react';

/**
 * A function telling whether the component is still shown. Results of
 * commands are applied only while it is; late ones are dropped.
 */
export function useAlive(): () => boolean {
  const alive = useRef(false);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return useCallback(() => alive.current, []);
}

/**
 * A message that clears itself after `ms` milliseconds (or the time given with
 * it); a newer one, even the same text, restarts the wait.
 */
export function useTransientMessage(ms: number): [string | null, (message: string | null, forMs?: number) => void] {
  const [state, setState] = useState<{ text: string; seq: number; ms: number } | null>(null);
  useEffect(() => {
    if (state === null) return;
    const timer = window.setTimeout(() => setState(null), state.ms);
    return () => window.clearTimeout(timer);
  }, [state]);
  const show = useCallback(
    (text: string | null, forMs: number = ms) =>
      setState((previous) => (text === null ? null : { text, seq: (previous?.seq ?? 0) + 1, ms: forMs })),
    [ms],
  );
  return [state?.text ?? null, show];
}
