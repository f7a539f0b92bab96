// Rules of the removal panel: what it lists, the typed confirmation, the
// order ticked folders are sent in, and how the report reads.

import { plural } from './dates';
import { readSavedExportRecords } from './exportFolders';
import type { EraseReport, RemovableItem } from './records';

export type { EraseReport, RemovableItem } from './records';

export type RemovalMode = 'erase' | 'remove';

export const CONFIRM_WORD = 'ERASE';

/** The erase button needs the word, in any case, with stray spaces forgiven. */
export function eraseConfirmed(typed: string): boolean {
  return typed.trim().toUpperCase() === CONFIRM_WORD;
}

/** Ticks and unticks one folder, keeping the others in the order they were ticked. */
export function toggleTick(ticked: readonly string[], id: string): string[] {
  return ticked.includes(id) ? ticked.filter((other) => other !== id) : [...ticked, id];
}

/** Total size of the folders that always go. */
export function coreBytes(items: readonly RemovableItem[]): number {
  return items.filter((item) => item.kind === 'core').reduce((sum, item) => sum + item.bytes, 0);
}

/** The paths of the export folders this computer remembers, for the list of what is stored. */
export function savedExportPaths(storage: Pick<Storage, 'getItem'>): string[] {
  // Any record with a path counts, even one the export dialog would pass over:
  // a folder it names may still be on disk.
  return readSavedExportRecords(storage)
    .map((record: unknown) => (typeof record === 'object' && record !== null ? (record as { path?: unknown }).path : null))
    .filter((path): path is string => typeof path === 'string' && path !== '');
}

/** The report's first line. */
export function reportSummary(report: Pick<EraseReport, 'deleted' | 'uninstallerStarted'>): string {
  const removed = `${plural(report.deleted.length, 'folder')} removed.`;
  return report.uninstallerStarted ? `${removed} The uninstaller is opening now, and Quillbrook will close.` : removed;
}
