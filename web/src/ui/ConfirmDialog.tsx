import { useRef, type ReactNode } from 'react';
import { Button } from './Button';
import { Dialog } from './Dialog';
import { ErrorBox } from './Messages';

export interface ConfirmDialogProps {
  title: string;
  children: ReactNode;
  /** The button that goes ahead; "Delete" unless given. */
  confirmLabel?: string;
  /** The button that stays ("Keep editing"); "Cancel" unless given. It has the focus. */
  cancelLabel?: string;
  /** A confirm that loses nothing (locking keeps drafts) is the primary button, not a red one. */
  confirmVariant?: 'danger' | 'primary';
  testId?: string;
  busy?: boolean;
  /** What the confirm button reads while `busy` ("Deleting…"); the confirm label unless given. */
  busyLabel?: string;
  /** A failure of the confirmed action, shown in the red box under the question. */
  error?: string | null;
  onConfirm: () => void;
  onCancel: () => void;
}

/**
 * Asks before something that cannot be undone. "Cancel" has the focus, so a
 * tired Enter press does not delete anything.
 */
export function ConfirmDialog({
  title,
  children,
  confirmLabel = 'Delete',
  cancelLabel = 'Cancel',
  confirmVariant = 'danger',
  testId = 'confirm-dialog',
  busy = false,
  busyLabel,
  error = null,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const cancel = useRef<HTMLButtonElement>(null);
  return (
    <Dialog
      title={title}
      onClose={onCancel}
      initialFocus={cancel}
      testId={testId}
      actions={
        <>
          <Button ref={cancel} onClick={onCancel}>
            {cancelLabel}
          </Button>
          <Button variant={confirmVariant} disabled={busy} onClick={onConfirm}>
            {busy ? (busyLabel ?? confirmLabel) : confirmLabel}
          </Button>
        </>
      }
    >
      <p>{children}</p>
      <ErrorBox message={error} />
    </Dialog>
  );
}
