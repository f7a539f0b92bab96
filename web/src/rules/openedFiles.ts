// Files the system opened with the program ("Open with Quillbrook", a double
// click in the file manager). A backup goes to checking or restoring; it is
// never imported as a document.

/** The endings of a backup archive: the current one and the one from before the rename. */
const BACKUP_ENDINGS = ['.quillbrook', '.corvane'] as const;

export function isBackupPath(path: string): boolean {
  const name = path.slice(path.lastIndexOf('/') + 1).toLowerCase();
  return BACKUP_ENDINGS.some((ending) => name.endsWith(ending) && name.length > ending.length);
}

export interface OpenedFiles {
  backups: string[];
  documents: string[];
}

/** Keeps the order of each kind. */
export function splitOpened(paths: readonly string[]): OpenedFiles {
  const opened: OpenedFiles = { backups: [], documents: [] };
  for (const path of paths) (isBackupPath(path) ? opened.backups : opened.documents).push(path);
  return opened;
}
