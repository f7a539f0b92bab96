import { useRef, useState, type ReactNode } from 'react';
import { toCommandError } from '../../lib/bridge';
import { Button, Dialog, ErrorBox } from '../../ui';

interface ConfirmDialogProps {
  title: string;
  children: ReactNode;
  confirm: string;
  busyLabel: string;
  onConfirm: () => Promise<void>;
  onClose: () => void;
  testId: string;
}

/** A yes/no question before something that cannot be undone; "Cancel" has the focus. */
export function ConfirmDialog({ title, children, confirm, busyLabel, onConfirm, onClose, testId }: ConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const cancel = useRef<HTMLButtonElement>(null);

  async function run() {
    setBusy(true);
    setError(null);
    try {
      await onConfirm();
    } catch (reason) {
      setError(toCommandError(reason).message);
      setBusy(false);
    }
  }

  return (
    <Dialog
      title={title}
      onClose={busy ? undefined : onClose}
      initialFocus={cancel}
      testId={testId}
      actions={
        <>
          <Button ref={cancel} onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button variant="danger" disabled={busy} onClick={() => void run()}>
            {busy ? busyLabel : confirm}
          </Button>
        </>
      }
    >
      <p>{children}</p>
      <ErrorBox message={error} />
    </Dialog>
  );
}
