import { useState, type ReactNode } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { ConfirmDialog } from '../../ui';

interface ConfirmActionProps {
  title: string;
  children: ReactNode;
  busyLabel: string;
  /** The confirmed work; a failure stays in the dialog, shown as it arrived. */
  onConfirm: () => Promise<void>;
  onCancel: () => void;
}

/** The shared question dialog, running its action with a busy label and its own red box. */
export function ConfirmAction({ title, children, busyLabel, onConfirm, onCancel }: ConfirmActionProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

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
    <ConfirmDialog title={title} busy={busy} busyLabel={busyLabel} error={error} onConfirm={() => void run()} onCancel={onCancel}>
      {children}
    </ConfirmDialog>
  );
}
