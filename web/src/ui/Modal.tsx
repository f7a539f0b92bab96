import { useEffect, useRef, type MouseEvent, type ReactNode, type RefObject } from 'react';

export interface ModalProps {
  className: string;
  labelledBy: string;
  describedBy?: string;
  /** Escape and a click on the dimmed page call this; absent means the surface cannot be dismissed. */
  onDismiss?: (() => void) | undefined;
  /** Escape calls this instead of onDismiss when given. */
  onEscape?: (() => void) | undefined;
  /** False: a click on the dimmed page does nothing (a dialog holding work). */
  backdropDismiss?: boolean;
  /** The <dialog> element, for asking about the forms inside it. */
  dialogRef?: RefObject<HTMLDialogElement | null>;
  /** Names the layer ("panel", "drawer") for the frame. */
  layer?: string | undefined;
  /** The element to focus on opening; the first focusable one otherwise. */
  initialFocus?: RefObject<HTMLElement | null> | undefined;
  children: ReactNode;
  testId?: string | undefined;
}

/**
 * A modal surface on the browser's own <dialog>: the page behind is inert,
 * Tab stays inside, and the surface sits in the top layer above everything,
 * including a panel that opened it. Focus returns to where it was on close.
 */
export function Modal({
  className,
  labelledBy,
  describedBy,
  onDismiss,
  onEscape,
  backdropDismiss = true,
  dialogRef,
  layer,
  initialFocus,
  children,
  testId,
}: ModalProps) {
  const ownRef = useRef<HTMLDialogElement>(null);
  const ref = dialogRef ?? ownRef;
  const dismiss = useRef(onDismiss);
  dismiss.current = onDismiss;
  const escape = useRef(onEscape ?? onDismiss);
  escape.current = onEscape ?? onDismiss;

  useEffect(() => {
    const dialog = ref.current;
    if (dialog === null) return;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (!dialog.open) dialog.showModal();
    initialFocus?.current?.focus();
    return () => {
      if (dialog.open) dialog.close();
      if (before?.isConnected) before.focus();
    };
    // Opening happens once per mount; a new initialFocus later must not reopen.
  }, []);

  function onClick(event: MouseEvent<HTMLDialogElement>) {
    const dialog = ref.current;
    if (dialog === null || event.target !== dialog || dismiss.current === undefined || !backdropDismiss) return;
    // A click on the dialog element itself outside its box is a click on the dimmed page.
    const box = dialog.getBoundingClientRect();
    const inside =
      event.clientX >= box.left && event.clientX <= box.right && event.clientY >= box.top && event.clientY <= box.bottom;
    if (!inside) dismiss.current();
  }

  return (
    <dialog
      ref={ref}
      className={className}
      aria-labelledby={labelledBy}
      aria-describedby={describedBy}
      data-testid={testId}
      data-layer={layer}
      onClick={onClick}
      onCancel={(event) => {
        // React passes a nested dialog's cancel on to the dialogs around it;
        // Escape closes only the topmost one.
        if (event.target !== event.currentTarget) return;
        // The dialog closes when its owner stops rendering it, never by itself.
        event.preventDefault();
        escape.current?.();
      }}
    >
      {children}
    </dialog>
  );
}
