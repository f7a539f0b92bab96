import { useEffect, useRef } from 'react';

/** Anything the user does in the window counts as presence. */
const ACTIVITY_EVENTS = ['mousemove', 'mousedown', 'keydown', 'wheel', 'touchstart'] as const;

/**
 * Calls `onIdle` after `minutes` without activity in the window. Hiding the
 * window restarts the wait rather than counting as absence. 0 turns it off.
 */
export function useIdleLock(minutes: number, onIdle: () => void): void {
  const callback = useRef(onIdle);
  callback.current = onIdle;

  useEffect(() => {
    if (!(minutes > 0)) return;
    const wait = minutes * 60_000;
    let timer = window.setTimeout(() => callback.current(), wait);
    const restart = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => callback.current(), wait);
    };
    const onVisibility = () => {
      if (document.hidden) restart();
    };
    const options = { capture: true, passive: true };
    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, restart, options);
    // Focus does not bubble; capturing sees every element's focus, and the window's own.
    window.addEventListener('focus', restart, options);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.clearTimeout(timer);
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, restart, options);
      window.removeEventListener('focus', restart, options);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [minutes]);
}
