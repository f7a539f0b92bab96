// Text size. In the desktop window the host zooms the whole web view (crisp
// text, correct hit-testing in native dialogs); in a browser tab, which the
// page cannot zoom, CSS zoom on the root element does the same job.
import { APP_PROTOCOL } from './platform';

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
