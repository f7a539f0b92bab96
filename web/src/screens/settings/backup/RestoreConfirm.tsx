import { useState } from 'react';
import { toCommandError } from '../../../bridge/bridge';
import { call } from '../../../bridge/commands';
import { useAlive } from '../../../state/hooks';
import { Button, Dialog, ErrorBox } from '../../../ui';
import { usePanelMessages } from '../panelState';

export interface RestoreConfirmProps {
  path: string;
  busy: boolean;
  setBusy(busy: boolean): void;
  onCancel(): void;
  onRestored(): void;
}

/** "Restore and replace this vault?" from Settings; the running vault is set aside, never deleted. */
export function RestoreConfirm({ path, busy, setBusy, onCancel, onRestored }: RestoreConfirmProps) {
  const messages = usePanelMessages();
  const [error, setError] = useState<string | null>(null);
  const alive = useAlive();

  async function restore() {
    setBusy(true);
    setError(null);
    messages.showError(null);
    try {
      await call('restore_backup', { archivePath: path });
      if (alive()) onRestored();
    } catch (reason) {
      if (!alive()) return;
      const message = toCommandError(reason).message;
      messages.showError(message);
      // The dialog stays open over the section's error box, so it says it too.
      setError(message);
      setBusy(false);
    }
  }

  return (
    <Dialog
      title="Restore and replace this vault?"
      onClose={busy ? undefined : onCancel}
      testId="restore-confirm"
      actions={
        <>
          <Button onClick={onCancel} disabled={busy}>
            Cancel
          </Button>
          <Button variant="danger" disabled={busy} onClick={() => void restore()}>
            {busy ? 'Restoring…' : 'Restore'}
          </Button>
        </>
      }
    >
      <p>
        This replaces the current vault with the backup's contents. Your current vault is kept: it's set aside in a
        “pre-restore” folder, not deleted. You'll then unlock with the backup's master password.
      </p>
      <p className="path-box mono small">{path}</p>
      <ErrorBox message={error} />
    </Dialog>
  );
}
