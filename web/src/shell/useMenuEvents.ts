import { useEffect, useRef } from 'react';
import { onEvent } from '../bridge/bridge';

/** The macOS menu's lock and settings items; these events never come elsewhere. */
export function useMenuEvents(onLock: () => void, openSettings: () => void): void {
  const latest = useRef({ onLock, openSettings });
  latest.current = { onLock, openSettings };
  useEffect(() => {
    const stopLock = onEvent('menu://lock', () => latest.current.onLock());
    const stopSettings = onEvent('menu://settings', () => latest.current.openSettings());
    return () => {
      stopLock();
      stopSettings();
    };
  }, []);
}
