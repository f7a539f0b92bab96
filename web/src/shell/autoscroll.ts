// Middle-button auto-scroll, which neither WebKitGTK nor Chromium on Linux
// offers by itself: press the wheel over a scrollable area and move the
// pointer away from the marker to scroll towards it, faster the further away.

const DEAD_ZONE = 12;
const SPEED = 0.14;
const MARKER_SIZE = 12;

function canScroll(element: Element): boolean {
  const style = getComputedStyle(element);
  const y = /(auto|scroll)/.test(style.overflowY) && element.scrollHeight > element.clientHeight;
  const x = /(auto|scroll)/.test(style.overflowX) && element.scrollWidth > element.clientWidth;
  return x || y;
}

/** The nearest scrollable ancestor of `start`, or the page when it scrolls, or null. */
function scrollTarget(start: Element | null): Element | null {
  for (let element = start; element !== null && element !== document.body; element = element.parentElement) {
    if (element === document.documentElement) break;
    if (canScroll(element)) return element;
  }
  const page = document.scrollingElement;
  if (page !== null && (page.scrollHeight > page.clientHeight || page.scrollWidth > page.clientWidth)) return page;
  return null;
}

/** The step of one animation frame along one axis. */
export function autoscrollStep(distance: number): number {
  if (Math.abs(distance) <= DEAD_ZONE) return 0;
  return (distance - Math.sign(distance) * DEAD_ZONE) * SPEED;
}

export function installAutoscroll(win: Window = window): () => void {
  let stop: (() => void) | null = null;

  function start(event: MouseEvent) {
    const target = scrollTarget(event.target instanceof Element ? event.target : null);
    if (target === null) return;
    event.preventDefault();
    const origin = { x: event.clientX, y: event.clientY };
    const pointer = { ...origin };
    const marker = document.createElement('div');
    marker.className = 'autoscroll-marker';
    marker.setAttribute('aria-hidden', 'true');
    marker.style.left = `${origin.x - MARKER_SIZE / 2}px`;
    marker.style.top = `${origin.y - MARKER_SIZE / 2}px`;
    document.body.append(marker);

    let frame = 0;
    const tick = () => {
      target.scrollBy(autoscrollStep(pointer.x - origin.x), autoscrollStep(pointer.y - origin.y));
      frame = win.requestAnimationFrame(tick);
    };
    frame = win.requestAnimationFrame(tick);

    const move = (e: MouseEvent) => {
      pointer.x = e.clientX;
      pointer.y = e.clientY;
    };
    // The release must not also paste or click what is under the pointer.
    const end = (e: Event) => {
      e.preventDefault();
      stop?.();
    };
    const key = (e: KeyboardEvent) => {
      if (e.key === 'Escape') end(e);
    };
    win.addEventListener('mousemove', move, true);
    win.addEventListener('mouseup', end, true);
    win.addEventListener('keydown', key, true);
    stop = () => {
      win.cancelAnimationFrame(frame);
      marker.remove();
      win.removeEventListener('mousemove', move, true);
      win.removeEventListener('mouseup', end, true);
      win.removeEventListener('keydown', key, true);
      stop = null;
    };
  }

  const onDown = (event: MouseEvent) => {
    if (event.button !== 1 || stop !== null) return;
    start(event);
  };
  win.addEventListener('mousedown', onDown);
  return () => {
    stop?.();
    win.removeEventListener('mousedown', onDown);
  };
}
