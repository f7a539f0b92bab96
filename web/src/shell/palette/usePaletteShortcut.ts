import { useEffect } from 'react';
import { isPaletteShortcut } from './actions';

/** Ctrl+K (Cmd+K on a Mac) toggles the palette from anywhere in the window. */
export function usePaletteShortcut(mac: boolean, toggle: () => void): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isPaletteShortcut(event, mac)) return;
      event.preventDefault();
      toggle();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [mac, toggle]);
}
