import { useId, type ReactNode } from 'react';
import { Modal } from './Modal';

export interface SidePanelProps {
  title: string;
  onClose: () => void;
  children: ReactNode;
  /** 600 pixels instead of 420 (never more than 95 % of the window). */
  wide?: boolean;
  testId?: string;
  /** Name of the "✕" button; the document drawer says "Close details". */
  closeLabel?: string;
}

/** A panel that slides in from the right over the dimmed page. */
export function SidePanel({ title, onClose, children, wide = false, testId, closeLabel = 'Close panel' }: SidePanelProps) {
  const titleId = useId();
  return (
    <Modal className={`side-panel${wide ? ' wide' : ''}`} labelledBy={titleId} onDismiss={onClose} testId={testId}>
      <header className="side-panel-header">
        <h2 id={titleId} title={title}>
          {title}
        </h2>
        <button type="button" className="icon-button" aria-label={closeLabel} title={closeLabel} onClick={onClose}>
          ✕
        </button>
      </header>
      <div className="side-panel-body">{children}</div>
    </Modal>
  );
}
