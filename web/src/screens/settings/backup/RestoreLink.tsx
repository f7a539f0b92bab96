import { useState } from 'react';
import { toCommandError } from '../../../lib/bridge';
import { call, chosenPaths, hostCall } from '../../../lib/commands';
import { BACKUP_FILTERS } from '../../../lib/backup';
import { useAlive } from '../../../lib/hooks';
import { Button, Dialog } from '../../../ui';
import '../settings.css';

type LinkState =
  | { name: 'idle' }
  | { name: 'confirm'; path: string }
  | { name: 'busy' }
  | { name: 'done'; keptAt: string | null }
  | { name: 'error'; message: string };

/**
 * "Restore from a backup file…" under the setup and unlock forms. `onRestored`
 * runs once the user has read that the backup is in place.
 */
export function RestoreLink({ onRestored }: { onRestored: () => void }) {
  const [state, setState] = useState<LinkState>({ name: 'idle' });
  const alive = useAlive();
  const idle = () => setState({ name: 'idle' });

  async function choose() {
    try {
      const [path = null] = chosenPaths(await hostCall('dialog_open', { title: 'Choose a Quillbrook backup', filters: BACKUP_FILTERS }));
      if (path !== null && alive()) setState({ name: 'confirm', path });
    } catch (reason) {
      if (alive()) setState({ name: 'error', message: toCommandError(reason).message });
    }
  }

  async function restore(path: string) {
    setState({ name: 'busy' });
    try {
      const keptAt = await call('restore_backup', { archivePath: path });
      if (alive()) setState({ name: 'done', keptAt: typeof keptAt === 'string' ? keptAt : null });
    } catch (reason) {
      if (alive()) setState({ name: 'error', message: toCommandError(reason).message });
    }
  }

  const finish = () => {
    idle();
    onRestored();
  };

  return (
    <>
      <div className="restore-link">
        <Button block onClick={() => void choose()}>
          Restore from a backup file…
        </Button>
      </div>
      {state.name === 'confirm' && (
        <Dialog
          title="Restore this backup?"
          onClose={idle}
          testId="restore-link-confirm"
          actions={
            <>
              <Button onClick={idle}>Cancel</Button>
              <Button variant="primary" onClick={() => void restore(state.path)}>
                Restore backup
              </Button>
            </>
          }
        >
          <p className="path-box mono small">{state.path}</p>
          <ul>
            <li>
              Any current vault is <strong>kept</strong>: it's moved into a “pre-restore” folder next to your vault, not
              deleted.
            </li>
            <li>
              You'll unlock with the master password from <strong>when this backup was made</strong>.
            </li>
          </ul>
        </Dialog>
      )}
      {state.name === 'busy' && (
        <Dialog title="Restoring…" testId="restore-link-busy">
          <p role="status">Restoring your backup…</p>
        </Dialog>
      )}
      {state.name === 'done' && (
        <Dialog
          title="Backup restored"
          onClose={finish}
          testId="restore-link-done"
          actions={
            <Button variant="primary" onClick={finish}>
              OK
            </Button>
          }
        >
          <p>Now unlock with the master password from when this backup was made.</p>
          {state.keptAt !== null && (
            <p className="path-text">
              Your previous vault was kept at: {state.keptAt}. Pre-restore folders are never deleted automatically; remove
              old ones yourself once you're confident in the restore.
            </p>
          )}
        </Dialog>
      )}
      {state.name === 'error' && (
        <Dialog title="Couldn't restore" onClose={idle} testId="restore-link-error" actions={<Button onClick={idle}>Close</Button>}>
          <p className="danger-text">{state.message}</p>
          <p>Nothing was changed if the backup file couldn't be read.</p>
        </Dialog>
      )}
    </>
  );
}
