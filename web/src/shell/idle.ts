import { useEffect, useRef, useState } from 'react';

/** Anything the user does in the window counts as presence. */
const ACTIVITY_EVENTS = ['mousemove', 'mousedown', 'keydown', 'wheel', 'touchstart'] as const;

/**
 * How long before the lock the warning shows: a minute, or half the wait
 * when the wait itself is that short (a one-minute lock warns after 30 s).
 */
export function warningLeadMs(waitMs: number): number {
  return Math.min(60_000, waitMs / 2);
}

/**
 * Calls `onIdle` after `minutes` without activity in the window, and says
 * (`warning` true) shortly before it does; `keepWorking` restarts the wait,
 * as any activity does. Hiding the window restarts the wait rather than
 * counting as absence. 0 turns it off.
 */
export function useIdleLock(minutes: number, onIdle: () => void): { warning: boolean; keepWorking: () => void } {
  const callback = useRef(onIdle);
  callback.current = onIdle;
  const [warning, setWarning] = useState(false);
  const restartRef = useRef<() => void>(() => undefined);

  useEffect(() => {
    if (!(minutes > 0)) return;
    const wait = minutes * 60_000;
    let lockTimer = 0;
    let warnTimer = 0;
    const start = () => {
      lockTimer = window.setTimeout(() => {
        setWarning(false);
        callback.current();
      }, wait);
      warnTimer = window.setTimeout(() => setWarning(true), wait - warningLeadMs(wait));
    };
    const restart = () => {
      window.clearTimeout(lockTimer);
      window.clearTimeout(warnTimer);
      setWarning(false);
      start();
    };
    restartRef.current = restart;
    start();
    const onVisibility = () => {
      if (document.hidden) restart();
    };
    const options = { capture: true, passive: true };
    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, restart, options);
    // Focus does not bubble; capturing sees every element's focus, and the window's own.
    window.addEventListener('focus', restart, options);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.clearTimeout(lockTimer);
      window.clearTimeout(warnTimer);
      setWarning(false);
      restartRef.current = () => undefined;
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, restart, options);
      window.removeEventListener('focus', restart, options);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [minutes]);

  return { warning, keepWorking: () => restartRef.current() };
}
