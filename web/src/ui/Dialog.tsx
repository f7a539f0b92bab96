import { useId, type ReactNode, type RefObject } from 'react';
import { Modal } from './Modal';

export interface DialogProps {
  title: string;
  children: ReactNode;
  /** Buttons at the bottom, right-aligned. */
  actions?: ReactNode;
  /** Escape and a click outside call this; leave it out for a dialog that must not be closed (a running restore). */
  onClose?: (() => void) | undefined;
  wide?: boolean;
  /** False: a click beside the dialog does nothing (it holds work). */
  backdropDismiss?: boolean;
  initialFocus?: RefObject<HTMLElement | null>;
  testId?: string;
}

/** A centred dialog with a title, its content and a row of actions. */
export function Dialog({ title, children, actions, onClose, wide = false, backdropDismiss = true, initialFocus, testId }: DialogProps) {
  const titleId = useId();
  return (
    <Modal
      className={`dialog${wide ? ' wide' : ''}`}
      labelledBy={titleId}
      onDismiss={onClose}
      backdropDismiss={backdropDismiss}
      initialFocus={initialFocus}
      testId={testId}
    >
      <div className="dialog-body">
        <h2 id={titleId}>{title}</h2>
        {children}
        {actions !== undefined && <div className="button-row end dialog-actions">{actions}</div>}
      </div>
    </Modal>
  );
}
