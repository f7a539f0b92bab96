import { useEffect, useRef, useState } from 'react';
import { onEvent, toCommandError } from '../../../bridge/bridge';
import { call, chosenPaths, hostCall } from '../../../bridge/commands';
import { BACKUP_FILTERS, type BackupCheck } from '../../../rules/backup';
import { useAlive } from '../../../state/hooks';
import { holdOpenedFiles, takeOpenedFiles } from '../../../state/openFiles';
import { Button, Dialog, ErrorBox } from '../../../ui';
import { CheckResult } from './CheckResult';
import '../settings.css';

/** A backup file the system opened the program with, while the vault is locked or not set up. */
interface Opened {
  name: 'opened';
  path: string;
  checking: boolean;
  check: BackupCheck | null;
  error: string | null;
}

type LinkState =
  | { name: 'idle' }
  | Opened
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
  const shown = useRef(state);
  useEffect(() => {
    shown.current = state;
  });

  // A backup opened from the file manager is offered here; documents opened
  // with it wait for the frame, which imports them once the vault is open.
  // A restore under way is not interrupted: the backup waits for the next look.
  useEffect(() => {
    let current = true;
    const offer = async () => {
      const { backups, documents } = await takeOpenedFiles();
      const latest = backups.at(-1);
      const free = current && (shown.current.name === 'idle' || shown.current.name === 'opened');
      holdOpenedFiles(free ? documents : [...backups, ...documents]);
      if (free && latest !== undefined) {
        setState({ name: 'opened', path: latest, checking: false, check: null, error: null });
      }
    };
    void offer();
    const stop = onEvent('open://files', () => void offer());
    return () => {
      current = false;
      stop();
    };
  }, []);

  async function check(opened: Opened) {
    const path = opened.path;
    setState({ ...opened, checking: true, check: null, error: null });
    try {
      const result = await call('verify_backup', { archivePath: path });
      if (alive()) setState((now) => (now.name === 'opened' && now.path === path ? { ...now, checking: false, check: result } : now));
    } catch (reason) {
      const message = toCommandError(reason).message;
      if (alive()) setState((now) => (now.name === 'opened' && now.path === path ? { ...now, checking: false, error: message } : now));
    }
  }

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
      {state.name === 'opened' && (
        <Dialog
          title="Backup file opened"
          onClose={state.checking ? undefined : idle}
          testId="restore-link-opened"
          actions={
            <>
              <Button onClick={idle} disabled={state.checking}>
                Not now
              </Button>
              <Button disabled={state.checking} onClick={() => void check(state)}>
                {state.checking ? 'Checking…' : 'Check this backup'}
              </Button>
              <Button variant="primary" disabled={state.checking} onClick={() => setState({ name: 'confirm', path: state.path })}>
                Restore from this backup…
              </Button>
            </>
          }
        >
          <p>Check that this backup is complete and readable, or restore your vault from it.</p>
          <p className="path-box mono small">{state.path}</p>
          {state.check !== null && <CheckResult check={state.check} />}
          <ErrorBox message={state.error} />
        </Dialog>
      )}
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
