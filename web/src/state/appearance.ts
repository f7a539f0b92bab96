// How the page looks: the theme and the text size, read from local storage
// and applied to the document before the first render and whenever the user
// picks another. The theme keeps following the system while it is "system".
import { hostCall } from '../bridge/commands';
import { STORAGE_KEYS, storedTheme, storedZoom, writeSetting, type Theme } from '../rules/preferences';
import { zoomPlan } from '../rules/zoom';

let themeFollower: (() => void) | null = null;

/**
 * Puts the "dark" class on the document for the stored theme, and keeps
 * following the system while the theme is "system". Runs before the first
 * render so the page never flashes the wrong colours.
 */
export function applyTheme(root: HTMLElement, storage: Pick<Storage, 'getItem'>, media: MediaQueryList): void {
  const update = () => {
    const theme = storedTheme(storage);
    root.classList.toggle('dark', theme === 'dark' || (theme === 'system' && media.matches));
  };
  update();
  root.classList.add('themed');
  if (themeFollower !== null) media.removeEventListener('change', themeFollower);
  themeFollower = update;
  media.addEventListener('change', update);
}

/** Stores the theme and applies it at once. */
export function chooseTheme(theme: Theme, storage: Storage = window.localStorage): void {
  writeSetting(storage, STORAGE_KEYS.theme, theme);
  applyTheme(document.documentElement, storage, window.matchMedia('(prefers-color-scheme: dark)'));
}

/**
 * Shows the page at `percent`. In the window the CSS zoom stands in until the
 * host has zoomed the view, so the very first paint already has the right size.
 */
export function applyZoom(percent: number, root: HTMLElement = document.documentElement): Promise<void> {
  const plan = zoomPlan(percent, window.location.protocol);
  root.style.setProperty('--titlebar-inset', `${plan.titleBarInset}px`);
  if (plan.hostFactor === null) {
    root.style.zoom = plan.cssZoom;
    return Promise.resolve();
  }
  root.style.zoom = percent === 100 ? '' : String(percent / 100);
  return hostCall('set_zoom', { factor: plan.hostFactor }).then(
    () => {
      root.style.zoom = '';
    },
    () => {
      // The host could not zoom: keep the page's own zoom so the choice still shows.
    },
  );
}

/** Stores a new text size and shows it. */
export function chooseZoom(percent: number, storage: Pick<Storage, 'setItem'> = window.localStorage): Promise<void> {
  try {
    storage.setItem(STORAGE_KEYS.zoom, String(percent));
  } catch {
    // Storage refused: the size still applies until the next start.
  }
  return applyZoom(percent);
}

/** Applies the stored text size; main.tsx calls it before the first render. */
export function applyStoredZoom(storage: Pick<Storage, 'getItem'> = window.localStorage): Promise<void> {
  return applyZoom(storedZoom(storage));
}
