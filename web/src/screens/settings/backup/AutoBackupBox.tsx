import { toCommandError } from '../../../bridge/bridge';
import { call, chosenPaths, hostCall } from '../../../bridge/commands';
import type { AutoBackupStatus } from '../../../rules/backup';
import { formatDateTime } from '../../../rules/dates';
import { useAlive } from '../../../state/hooks';
import { Button } from '../../../ui';
import { usePanelMessages } from '../panelState';

export interface AutoBackupBoxProps {
  /** undefined while unknown: neither "on" nor "off" may be claimed. */
  dir: string | null | undefined;
  status: AutoBackupStatus | null;
  onChange(dir: string | null): void;
}

/** "Automatic backups": the folder every lock and close writes a backup to. */
export function AutoBackupBox({ dir, status, onChange }: AutoBackupBoxProps) {
  const messages = usePanelMessages();
  const alive = useAlive();

  async function store(next: string | null) {
    try {
      await call('set_auto_backup_dir', { dir: next });
      if (alive()) onChange(next);
    } catch (reason) {
      if (alive()) messages.showError(toCommandError(reason).message);
    }
  }

  async function choose() {
    try {
      const [folder = null] = chosenPaths(
        await hostCall('dialog_open', { title: 'Choose a folder for automatic backups', directory: true, multiple: false }),
      );
      if (folder !== null && alive()) await store(folder);
    } catch (reason) {
      if (alive()) messages.showError(toCommandError(reason).message);
    }
  }

  return (
    <div className="settings-box" data-testid="auto-backup-box">
      <h4>Automatic backups</h4>
      <p>
        Whenever the vault locks or the app closes, an encrypted backup is written to this folder (the newest 5 are
        kept). Choose an external drive or a synced folder. A backup on the same disk as the vault won't survive that
        disk failing.
      </p>
      {typeof dir === 'string' && (
        <>
          <div className="folder-line">
            <span className="path-box mono small" data-testid="auto-backup-dir">
              {dir}
            </span>
            <button type="button" className="link-button danger-link" onClick={() => void store(null)}>
              Turn off
            </button>
          </div>
          {status !== null && <AutoBackupStatusLine status={status} />}
        </>
      )}
      {dir === null && <Button onClick={() => void choose()}>Choose folder &amp; turn on</Button>}
    </div>
  );
}

function AutoBackupStatusLine({ status }: { status: AutoBackupStatus }) {
  const at = formatDateTime(status.at);
  return status.ok ? (
    <p className="small">Last automatic backup: {at} ✓</p>
  ) : (
    <p className="small danger-text">
      Last automatic backup FAILED ({at}): {status.message}
    </p>
  );
}
