import { useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { backupReminder } from '../../rules/gettingStarted';
import { useTransientMessage } from '../../state/hooks';
import { useFrame } from '../../frame/frame';
import { Button, ErrorBox } from '../../ui';
import { exportBackup } from '../settings/backup/exportBackup';

/** How long the "Backup saved to …" line stays. */
const SAVED_MS = 8000;

/** Nudges towards a backup while the vault holds documents and has none, or only an old one. */
export function BackupReminder({ documents, lastBackupAt }: { documents: number; lastBackupAt: string | null }) {
  const frame = useFrame();
  // "Later" lasts until the next unlock, which mounts a new main frame.
  const [later, setLater] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saved, showSaved] = useTransientMessage(SAVED_MS);
  const text = backupReminder(documents, lastBackupAt, new Date());

  async function backUp() {
    setBusy(true);
    setError(null);
    try {
      const path = await exportBackup();
      if (path !== null) {
        showSaved(`Backup saved to ${path}. Copy it somewhere safe.`);
        frame.changed();
      }
    } catch (reason) {
      setError(toCommandError(reason).message);
    } finally {
      setBusy(false);
    }
  }

  if (saved) {
    return (
      <p className="strip success-line" role="status">
        {saved}
      </p>
    );
  }
  if (later || text === null) return null;
  return (
    <section
      className="strip backup-reminder"
      aria-label="Backup reminder"
      title="One encrypted file protects everything. There is no password recovery, and right now this computer holds the only copy."
      data-testid="backup-reminder"
    >
      <div className="strip-line">
        <p>{text}</p>
        <Button variant="primary" disabled={busy} onClick={() => void backUp()}>
          {busy ? 'Backing up…' : 'Back up now'}
        </Button>
        <Button variant="quiet" onClick={() => setLater(true)}>
          Later
        </Button>
      </div>
      <ErrorBox message={error} />
    </section>
  );
}
