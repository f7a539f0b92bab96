// The import queue: every file waiting for the import dialog, however it
// arrived (picked, dropped, handed over by the system), walked one at a time.
// Files already imported or skipped stay in the list behind the position, so
// "file i of n" keeps counting and dropping the same file again while the
// dialog is open does not bring it back.

export interface ImportQueue {
  readonly paths: readonly string[];
  /** The file the dialog shows; equal to `paths.length` when nothing waits. */
  readonly index: number;
}

export const EMPTY_QUEUE: ImportQueue = { paths: [], index: 0 };

/** `queue` followed by each of `paths` not in it yet, in order. */
export function withNewPaths(queue: readonly string[], paths: readonly string[]): string[] {
  const next = [...queue];
  for (const path of paths) if (!next.includes(path)) next.push(path);
  return next;
}

/** The queue with new paths appended; the same object when none is new. */
export function enqueue(queue: ImportQueue, paths: readonly string[]): ImportQueue {
  const next = withNewPaths(queue.paths, paths);
  return next.length === queue.paths.length ? queue : { paths: next, index: queue.index };
}

/** The next file, or the empty queue after the last: the dialog closes. */
export function advance(queue: ImportQueue): ImportQueue {
  return queue.index + 1 < queue.paths.length ? { paths: queue.paths, index: queue.index + 1 } : EMPTY_QUEUE;
}

export function currentPath(queue: ImportQueue): string | null {
  return queue.paths[queue.index] ?? null;
}

/** Whether files wait after the current one. */
export function hasMore(queue: ImportQueue): boolean {
  return queue.index + 1 < queue.paths.length;
}

/** "Import file 2 of 3", or "Import document" when the queue holds one file. */
export function importHeading(queue: ImportQueue): string {
  return queue.paths.length > 1 ? `Import file ${queue.index + 1} of ${queue.paths.length}` : 'Import document';
}

/** Files not imported yet, the one shown included. */
export function filesLeft(queue: ImportQueue): number {
  return Math.max(0, queue.paths.length - queue.index);
}

/** "2 files have not been imported." */
export function stopImportQuestion(left: number): string {
  return left === 1 ? '1 file has not been imported.' : `${left} files have not been imported.`;
}
