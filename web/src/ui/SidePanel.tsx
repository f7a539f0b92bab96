import { useId, useRef, type ReactNode } from 'react';
import { useUnsavedApi } from '../state/useUnsaved';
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
  /** Names the layer for the frame: "panel" or "drawer". */
  layer?: string;
  /** The content scrolls itself (to keep a footer in view) instead of the whole body scrolling. */
  ownScroll?: boolean;
}

/** A panel that slides in from the right over the dimmed page. */
export function SidePanel({ title, onClose, children, wide = false, testId, closeLabel = 'Close panel', layer, ownScroll = false }: SidePanelProps) {
  const titleId = useId();
  const dialog = useRef<HTMLDialogElement>(null);
  const unsaved = useUnsavedApi();
  // Every way out asks first about changes typed inside; Escape closes an open inline form before the panel.
  const close = () => (unsaved === null ? onClose() : unsaved.leave(dialog.current, onClose));
  const escape = () => (unsaved === null ? onClose() : unsaved.escape(dialog.current, onClose));
  return (
    <Modal
      className={`side-panel${wide ? ' wide' : ''}`}
      labelledBy={titleId}
      onDismiss={close}
      onEscape={escape}
      dialogRef={dialog}
      layer={layer}
      testId={testId}
    >
      <header className="side-panel-header">
        <h2 id={titleId} title={title}>
          {title}
        </h2>
        <button type="button" className="icon-button" aria-label={closeLabel} title={closeLabel} onClick={close}>
          ✕
        </button>
      </header>
      <div className={`side-panel-body${ownScroll ? ' own-scroll' : ''}`}>{children}</div>
    </Modal>
  );
}
