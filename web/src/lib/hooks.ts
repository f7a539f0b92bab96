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

/** A message that clears itself after `ms` milliseconds; a newer one, even the same text, restarts the wait. */
export function useTransientMessage(ms: number): [string | null, (message: string | null) => void] {
  const [state, setState] = useState<{ text: string; seq: number } | null>(null);
  useEffect(() => {
    if (state === null) return;
    const timer = window.setTimeout(() => setState(null), ms);
    return () => window.clearTimeout(timer);
  }, [state, ms]);
  const show = useCallback(
    (text: string | null) => setState((previous) => (text === null ? null : { text, seq: (previous?.seq ?? 0) + 1 })),
    [],
  );
  return [state?.text ?? null, show];
}
