// The export-backup flow: a save dialog, then create_backup. Settings runs it
// and so does the backup reminder above the dashboard.

import { call, hostCall } from '../../../lib/bridge';
import { backupFileName } from '../../../lib/backup';

/** The first path a dialog answered, or null when the user cancelled. */
export function firstChosen(answer: unknown): string | null {
  if (typeof answer === 'string') return answer;
  return Array.isArray(answer) && typeof answer[0] === 'string' ? answer[0] : null;
}

/**
 * Asks where to save a backup and writes it there. Resolves with the path,
 * or null when the user cancelled; a failed backup rejects with the
 * command's error for the caller to show.
 */
export async function exportBackup(now: Date = new Date()): Promise<string | null> {
  const path = firstChosen(
    await hostCall('dialog_save', {
      title: 'Export encrypted backup',
      defaultPath: backupFileName(now),
      filters: [{ name: 'Quillbrook backup', extensions: ['quillbrook'] }],
    }),
  );
  if (path === null) return null;
  await call('create_backup', { destPath: path });
  return path;
}
