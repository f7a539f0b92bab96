// The export-backup flow: a save dialog, then create_backup. Settings runs it
// and so does the backup reminder above the dashboard.

import { call, hostCall } from '../../../bridge/commands';
import { backupFileName } from '../../../rules/backup';

/**
 * Asks where to save a backup and writes it there. Resolves with the path,
 * or null when the user cancelled; a failed backup rejects with the
 * command's error for the caller to show.
 */
export async function exportBackup(now: Date = new Date()): Promise<string | null> {
  const path = await hostCall('dialog_save', {
    title: 'Export encrypted backup',
    defaultPath: backupFileName(now),
    filters: [{ name: 'Quillbrook backup', extensions: ['quillbrook'] }],
  });
  if (typeof path !== 'string') return null;
  await call('create_backup', { destPath: path });
  return path;
}
