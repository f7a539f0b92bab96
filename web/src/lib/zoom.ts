// Text size. In the desktop window the host zooms the whole web view (crisp
// text, correct hit-testing in native dialogs); in a browser tab, which the
// page cannot zoom, CSS zoom on the root element does the same job.
import { hostCall } from './commands';
import { STORAGE_KEYS, storedZoom } from './preferences';

export interface TextSize {
  name: string;
  percent: number;
}

/** The five sizes offered, smallest first. */
export const TEXT_SIZES: readonly TextSize[] = [
  { name: 'Compact', percent: 90 },
  { name: 'Normal', percent: 100 },
  { name: 'Large', percent: 125 },
  { name: 'Extra large', percent: 150 },
  { name: 'Huge', percent: 200 },
];

/** The offered size closest to a stored percent (the smaller one on a tie). */
export function nearestTextSize(percent: number): TextSize {
  let best = TEXT_SIZES[0]!;
  for (const size of TEXT_SIZES) {
    if (Math.abs(size.percent - percent) < Math.abs(best.percent - percent)) best = size;
  }
  return best;
}

export const APP_PROTOCOL = 'quillbrook:';

export interface ZoomPlan {
  /** Zoom factor for the host's web view, or null when the page zooms itself. */
  hostFactor: number | null;
  /** Value for the root element's CSS zoom ('' when the host zooms). */
  cssZoom: string;
  /** Room left for a title bar drawn over the page, in pixels; grows as the page shrinks. */
  titleBarInset: number;
}

export function zoomPlan(percent: number, protocol: string): ZoomPlan {
  const inWindow = protocol === APP_PROTOCOL;
  return {
    hostFactor: inWindow ? percent / 100 : null,
    cssZoom: inWindow || percent === 100 ? '' : String(percent / 100),
    titleBarInset: Math.max(24, Math.round(7800 / percent)),
  };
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
