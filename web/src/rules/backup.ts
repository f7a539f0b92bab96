// Rules of the backup screens: how sizes and backup ages read, when the
// reminder to back up shows, and what the file dialogs for backups offer.

import { readDate, todayKey } from './dates';
import type { BackupCheck } from './records';

export type { AutoBackupStatus, BackupCheck } from './records';

const UNITS = ['KB', 'MB', 'GB', 'TB'] as const;

/** "empty", "512 bytes", "1.5 KB", "10 KB", "1.0 MB": one decimal below 10. */
export function sizeText(bytes: number): string {
  if (!(bytes > 0)) return 'empty';
  if (bytes < 1024) return `${bytes} bytes`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value < 10 ? value.toFixed(1) : Math.round(value)} ${UNITS[unit]}`;
}

const DAY_MS = 86_400_000;

/** Whole 24-hour periods since the last backup; null when there is none or it is unreadable. */
export function daysSinceBackup(lastBackupAt: string | null | undefined, now: Date = new Date()): number | null {
  if (lastBackupAt === null || lastBackupAt === undefined) return null;
  const at = readDate(lastBackupAt);
  if (at === null) return null;
  return Math.floor((now.getTime() - at.getTime()) / DAY_MS);
}

/** Older than this many days, the reminder to back up shows. */
export const BACKUP_WARNING_DAYS = 30;

/** The yellow reminder over the backup buttons, or null while the last backup is recent. */
export function backupWarning(days: number | null): string | null {
  if (days === null) {
    return 'You haven\'t backed up yet. Export an encrypted backup and keep it somewhere safe. There is no password recovery.';
  }
  return days > BACKUP_WARNING_DAYS ? `Your last backup was ${days} days ago. Consider making a fresh one.` : null;
}

/** Offered for restoring and checking: new backups and those from before the rename. */
export const BACKUP_FILTERS = [{ name: 'Quillbrook backup', extensions: ['quillbrook', 'corvane'] }];

/** The name the save dialog proposes for a new backup, dated by the local day. */
export function backupFileName(now: Date = new Date()): string {
  return `quillbrook-backup-${todayKey(now)}.quillbrook`;
}

/** The second line of a good check: the size and, when known, the vault's creation date. */
export function checkDetails(check: Pick<BackupCheck, 'fileBytes' | 'vaultCreatedAt'>, formatDay: (key: string) => string): string {
  const size = sizeText(check.fileBytes);
  return check.vaultCreatedAt ? `${size} · vault created ${formatDay(check.vaultCreatedAt.slice(0, 10))}` : size;
}
