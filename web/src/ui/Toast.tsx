import { useEffect, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import './toast.css';

/**
 * The open modal surface on top, if any. A modal <dialog> makes the rest of
 * the page inert and hides it under the dimmed backdrop, so a notice that
 * must be seen and answered goes inside it.
 */
function topDialog(): HTMLElement {
  const open = document.querySelectorAll<HTMLDialogElement>('dialog[open]');
  return open[open.length - 1] ?? document.body;
}

/** Follows the top surface as dialogs open and close. */
function useTopSurface(): HTMLElement {
  const [host, setHost] = useState<HTMLElement>(topDialog);
  useEffect(() => {
    const observer = new MutationObserver(() => setHost(topDialog()));
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['open'] });
    return () => observer.disconnect();
  }, []);
  return host;
}

/**
 * A notice at the bottom of the window with its own buttons (undo, keep
 * working): above whatever panel is open, and reachable from it.
 */
export function Toast({ children, actions, testId, tone = 'info' }: { children: ReactNode; actions?: ReactNode; testId?: string; tone?: 'info' | 'warning' }) {
  const host = useTopSurface();
  return createPortal(
    <div className={`toast tone-${tone}`} role="status" data-testid={testId}>
      <p className="toast-text">{children}</p>
      {actions !== undefined && <div className="toast-actions">{actions}</div>}
    </div>,
    host,
  );
}
