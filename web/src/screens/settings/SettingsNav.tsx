import { useEffect, useRef, useState, type ReactNode } from 'react';

export interface SettingsGroup {
  id: string;
  label: string;
  content: ReactNode;
}

/** How far below the top of the panel's scroller a group counts as the one being read, in pixels. */
const READING_LINE = 96;

/**
 * The Settings panel in named groups with a row of buttons at its top that
 * stays in view: each jumps to its group and moves the keyboard there, and
 * the group being read is marked (aria-current), so the reader always sees
 * where in the panel they are.
 */
export function SettingsGroups({ groups }: { groups: readonly SettingsGroup[] }) {
  const root = useRef<HTMLDivElement>(null);
  const [current, setCurrent] = useState(groups[0]?.id ?? '');

  useEffect(() => {
    const scroller = root.current?.closest('.side-panel-body');
    if (!(scroller instanceof HTMLElement)) return;
    const update = () => {
      const top = scroller.getBoundingClientRect().top + READING_LINE;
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
    if (element === null) return;
    element.scrollIntoView({ block: 'start' });
    element.focus({ preventScroll: true });
    setCurrent(id);
  }

  return (
    <div ref={root} className="settings-groups">
      <nav className="settings-nav" aria-label="Settings groups">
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
        <div key={group.id} id={groupElementId(group.id)} className="settings-group" tabIndex={-1} aria-label={group.label} role="region" data-group={group.id}>
          {group.content}
        </div>
      ))}
    </div>
  );
}

function groupElementId(id: string): string {
  return `settings-group-${id}`;
}
