import { useEffect, useRef, useState } from 'react';
import { toCommandError } from '../../../bridge/bridge';
import { call, chosenPaths, hostCall } from '../../../bridge/commands';
import { BACKUP_FILTERS, backupWarning, daysSinceBackup, type BackupCheck } from '../../../rules/backup';
import { formatDateTime } from '../../../rules/dates';
import { useAlive } from '../../../state/hooks';
import { Button, ErrorBox } from '../../../ui';
import type { PanelReads } from '../panelState';
import { usePanelMessages } from '../panelState';
import { bringIntoView } from '../SettingsNav';
import { AutoBackupBox } from './AutoBackupBox';
import { CheckResult } from './CheckResult';
import { exportBackup } from './exportBackup';
import { FamilySheetBox } from './FamilySheetBox';
import { RestoreConfirm } from './RestoreConfirm';
import './backup.css';

export interface BackupSectionProps {
  reads: PanelReads;
  dataDir: string | null;
  rereadLastBackup(): void;
  setAutoBackupDir(dir: string | null): void;
  /** The backup replaced the vault: the application locks and shows the unlock screen. */
  onRestored(): void;
  /** Bring the section into view (a backup file was opened). */
  focused?: boolean | undefined;
  /** A backup file the system opened the program with; a new object each time one is opened. */
  openedBackup?: { path: string } | undefined;
}

/** "Backup & restore": export, restore, check, the family sheet and automatic backups. */
export function BackupSection(props: BackupSectionProps) {
  const { reads, dataDir, rereadLastBackup, setAutoBackupDir, onRestored, focused = false, openedBackup } = props;
  const messages = usePanelMessages();
  // One flag keeps export, check and restore from overlapping.
  const [busy, setBusy] = useState(false);
  const [restorePath, setRestorePath] = useState<string | null>(null);
  const [check, setCheck] = useState<BackupCheck | null>(null);
  const [offered, setOffered] = useState<string | null>(null);
  const heading = useRef<HTMLHeadingElement>(null);
  const alive = useAlive();

  useEffect(() => {
    if (openedBackup === undefined) return;
    setOffered(openedBackup.path);
    setCheck(null);
  }, [openedBackup]);

  useEffect(() => {
    if (!focused) return;
    // After the panel's own opening, which focuses its first control.
    const timer = window.setTimeout(() => {
      if (heading.current === null) return;
      bringIntoView(heading.current);
      heading.current.focus({ preventScroll: true });
    }, 0);
    return () => window.clearTimeout(timer);
  }, [focused, openedBackup]);

  async function runExport() {
    setBusy(true);
    messages.showError(null);
    try {
      const path = await exportBackup();
      if (path !== null && alive()) {
        rereadLastBackup();
        messages.showSuccess(`Backup saved to ${path}`);
      }
    } catch (reason) {
      if (alive()) messages.showError(toCommandError(reason).message);
    } finally {
      if (alive()) setBusy(false);
    }
  }

  async function chooseRestore() {
    messages.showError(null);
    try {
      const [path = null] = chosenPaths(await hostCall('dialog_open', { title: 'Restore from backup', filters: BACKUP_FILTERS }));
      if (path !== null && alive()) setRestorePath(path);
    } catch (reason) {
      if (alive()) messages.showError(toCommandError(reason).message);
    }
  }

  async function runCheck(opened?: string) {
    setCheck(null);
    messages.showError(null);
    try {
      const [path = null] =
        opened !== undefined
          ? [opened]
          : chosenPaths(await hostCall('dialog_open', { title: 'Check a backup file', filters: BACKUP_FILTERS }));
      if (path === null || !alive()) return;
      setBusy(true);
      const result = await call('verify_backup', { archivePath: path });
      if (alive()) setCheck(result);
    } catch (reason) {
      if (alive()) messages.showError(toCommandError(reason).message);
    } finally {
      if (alive()) setBusy(false);
    }
  }

  const days = daysSinceBackup(reads.lastBackupAt ?? null);
  const warning = reads.lastBackupAt === undefined ? null : backupWarning(days);

  return (
    <section className="settings-section" aria-labelledby="settings-backup">
      <h3 id="settings-backup" ref={heading} tabIndex={-1}>
        Backup &amp; restore
      </h3>
      {offered !== null && (
        <div className="notice-box opened-backup" data-testid="opened-backup">
          <p>
            <strong>You opened a backup file.</strong> Check that it is complete and readable, or restore your vault
            from it.
          </p>
          <p className="path-box mono small">{offered}</p>
          <div className="backup-actions">
            <Button variant="primary" disabled={busy} onClick={() => void runCheck(offered)}>
              Check this backup
            </Button>
            <Button disabled={busy} onClick={() => setRestorePath(offered)}>
              Restore from this backup…
            </Button>
            <Button disabled={busy} onClick={() => setOffered(null)}>
              Not now
            </Button>
          </div>
        </div>
      )}
      {warning !== null && (
        <div className="notice-box backup-warning" data-testid="backup-warning">
          <p>{warning}</p>
        </div>
      )}
      <p>
        A backup is a single encrypted <code>.quillbrook</code> file containing your whole vault. Copy it to an external
        drive or safe location. It still requires your master password to open.
      </p>
      <div className="backup-actions">
        <Button variant="primary" disabled={busy} onClick={() => void runExport()}>
          {busy ? 'Working…' : 'Export encrypted backup'}
        </Button>
        <Button disabled={busy} onClick={() => void chooseRestore()}>
          Restore from backup…
        </Button>
        <Button disabled={busy} onClick={() => void runCheck()}>
          Check a backup file…
        </Button>
      </div>
      {check !== null && <CheckResult check={check} />}
      {reads.lastBackupAt !== undefined && (
        <p className="small" data-testid="last-backup">
          {reads.lastBackupAt === null ? 'Last backup: never' : `Last backup: ${formatDateTime(reads.lastBackupAt)}`}
        </p>
      )}
      <FamilySheetBox reads={reads} dataDir={dataDir} disabled={busy} />
      <AutoBackupBox dir={reads.autoBackupDir} status={reads.autoBackupStatus} onChange={setAutoBackupDir} />
      <ErrorBox message={messages.error} testId="backup-error" />
      {messages.success !== null && (
        <p className="success-text" role="status" data-testid="backup-success">
          {messages.success}
        </p>
      )}
      {restorePath !== null && (
        <RestoreConfirm
          path={restorePath}
          busy={busy}
          setBusy={setBusy}
          onCancel={() => setRestorePath(null)}
          onRestored={() => {
            setRestorePath(null);
            onRestored();
          }}
        />
      )}
    </section>
  );
}
