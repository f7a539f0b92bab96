import { useEffect, useRef, useState, type ReactNode } from 'react';

export interface SettingsGroup {
  id: string;
  label: string;
  content: ReactNode;
}

/** How far below the row of groups a group's top counts as being read, in pixels. */
const READING_MARGIN = 24;

/** The panel's scroller: its sizes on screen over its own, as large text (CSS zoom) makes them differ. */
function scrollerOf(element: HTMLElement | null): { scroller: HTMLElement; scale: number } | null {
  const scroller = element?.closest('.side-panel-body');
  if (!(scroller instanceof HTMLElement) || scroller.clientHeight === 0) return null;
  return { scroller, scale: scroller.getBoundingClientRect().height / scroller.offsetHeight || 1 };
}

/**
 * The Settings panel in named groups with a row of buttons at its top that
 * stays in view: each jumps to its group and moves the keyboard there, and
 * the group being read is marked (aria-current), so the reader always sees
 * where in the panel they are.
 */
export function SettingsGroups({ groups }: { groups: readonly SettingsGroup[] }) {
  const root = useRef<HTMLDivElement>(null);
  const nav = useRef<HTMLElement>(null);
  const [current, setCurrent] = useState(groups[0]?.id ?? '');

  useEffect(() => {
    const scroller = scrollerOf(root.current)?.scroller;
    if (scroller === undefined) return;
    const update = () => {
      const top = (nav.current?.getBoundingClientRect().bottom ?? scroller.getBoundingClientRect().top) + READING_MARGIN;
      let reading = groups[0]?.id ?? '';
      for (const group of groups) {
        const element = document.getElementById(groupElementId(group.id));
        if (element !== null && element.getBoundingClientRect().top <= top) reading = group.id;
      }
      // At the very end the last group is the one in view, however short it is.
      if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 2) reading = groups[groups.length - 1]?.id ?? reading;
      setCurrent(reading);
    };
    update();
    scroller.addEventListener('scroll', update, { passive: true });
    return () => scroller.removeEventListener('scroll', update);
  }, [groups]);

  function jump(id: string) {
    const element = document.getElementById(groupElementId(id));
    const found = scrollerOf(root.current);
    if (element === null || found === null || nav.current === null) return;
    // The row of groups stays over the top of the scroller: land just under it, however many lines it wraps to.
    const below = element.getBoundingClientRect().top - nav.current.getBoundingClientRect().bottom - 8;
    found.scroller.scrollTop += below / found.scale;
    element.focus({ preventScroll: true });
    setCurrent(id);
  }

  return (
    <div ref={root} className="settings-groups">
      <nav ref={nav} className="settings-nav" aria-label="Settings groups">
        <ul>
          {groups.map((group) => (
            <li key={group.id}>
              <button
                type="button"
                className={`settings-nav-item${current === group.id ? ' on' : ''}`}
                aria-current={current === group.id ? 'true' : undefined}
                onClick={() => jump(group.id)}
              >
                {group.label}
              </button>
            </li>
          ))}
        </ul>
      </nav>
      {groups.map((group) => (
        <div key={group.id} id={groupElementId(group.id)} className="settings-group" tabIndex={-1} data-group={group.id}>
          {group.content}
        </div>
      ))}
    </div>
  );
}

/**
 * Scrolls the Settings panel so that `element` sits just under the row of
 * groups, which stays over the top of the panel and would cover it otherwise.
 */
export function bringIntoView(element: HTMLElement): void {
  const found = scrollerOf(element);
  const nav = found?.scroller.querySelector('.settings-nav');
  if (found === null || found === undefined || !(nav instanceof HTMLElement)) {
    element.scrollIntoView({ block: 'start' });
    return;
  }
  const below = element.getBoundingClientRect().top - nav.getBoundingClientRect().bottom - 8;
  found.scroller.scrollTop += below / found.scale;
}

function groupElementId(id: string): string {
  return `settings-group-${id}`;
}
