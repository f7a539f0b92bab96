import { useCallback, useState } from 'react';
import { defaultLayout, loadLayout, serializeLayout, type LayoutEntry } from '../../rules/dashboardLayout';
import { STORAGE_KEYS, readSetting, writeSetting } from '../../rules/preferences';
import { CARDS } from './cardRegistry';

/** The dashboard layout, read once from local storage and written back on every change. */
export function useLayout(): [LayoutEntry[], (change: (layout: LayoutEntry[]) => LayoutEntry[]) => void, () => void] {
  const [layout, setLayout] = useState(() => loadLayout(readSetting(window.localStorage, STORAGE_KEYS.dashboardLayout), CARDS));

  const update = useCallback((change: (layout: LayoutEntry[]) => LayoutEntry[]) => {
    setLayout((current) => {
      const next = change(current);
      writeSetting(window.localStorage, STORAGE_KEYS.dashboardLayout, serializeLayout(next));
      return next;
    });
  }, []);

  const reset = useCallback(() => update(() => defaultLayout(CARDS)), [update]);
  return [layout, update, reset];
}
