import { useRef, type ReactNode } from 'react';
import { Button } from './Button';
import { Dialog } from './Dialog';
import { ErrorBox } from './Messages';

export interface ConfirmDialogProps {
  title: string;
  children: ReactNode;
  /** The button that goes ahead; "Delete" unless given. */
  confirmLabel?: string;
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
      testId="confirm-dialog"
      actions={
        <>
          <Button ref={cancel} onClick={onCancel}>
            Cancel
          </Button>
          <Button variant="danger" disabled={busy} onClick={onConfirm}>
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
