// The one import queue of the frame: files chosen in the file picker, files
// dropped on the window, those waiting from before the unlock, and those the
// system sends while the vault is open. The import dialog walks it. Backups
// among the files the system sends are not imported: they are offered for
// checking or restoring, in the frame and on the locked screens alike.
import { useCallback, useEffect, useRef, useState } from 'react';
import { onEvent } from '../bridge/bridge';
import { call } from '../bridge/commands';
import { advance, EMPTY_QUEUE, enqueue, type ImportQueue } from '../rules/importQueue';
import { splitOpened, type OpenedFiles } from '../rules/openedFiles';

function takePendingOpenFiles(): Promise<string[]> {
  return call('take_pending_open_files').then(
    (paths) => (Array.isArray(paths) ? paths.filter((path): path is string => typeof path === 'string') : []),
    () => [],
  );
}

/**
 * Opened files taken by a locked screen (looking for a backup) or by a screen
 * that went away before it could use them; the next taker gets them first.
 */
let held: string[] = [];

/** Keeps opened files for whoever takes next (the frame, once unlocked). */
export function holdOpenedFiles(paths: readonly string[]): void {
  held = [...held, ...paths];
}

/** Every file the system has opened the program with so far, split by kind. */
export async function takeOpenedFiles(): Promise<OpenedFiles> {
  const earlier = held;
  held = [];
  return splitOpened([...earlier, ...(await takePendingOpenFiles())]);
}

/** Files waiting from before the unlock, fetched once per unlock even if the frame renders twice. */
const pendingAtUnlock = new WeakMap<object, Promise<OpenedFiles>>();

function waitingSinceUnlock(session: object): Promise<OpenedFiles> {
  let pending = pendingAtUnlock.get(session);
  if (pending === undefined) pendingAtUnlock.set(session, (pending = takeOpenedFiles()));
  return pending;
}

export interface OpenFilesQueue {
  queue: ImportQueue;
  add(paths: readonly string[]): void;
  /** On to the next file; past the last the queue empties. */
  next(): void;
  /** Drops every file still waiting. */
  clear(): void;
}

/** Paths of a "drop://files" event, whatever else its payload holds. */
function droppedPaths(payload: unknown): string[] {
  const paths = (payload as { paths?: unknown } | null)?.paths;
  return Array.isArray(paths) ? paths.filter((path): path is string => typeof path === 'string') : [];
}

/**
 * `session` is a new object with every unlock. `onBackup` is told of the
 * latest backup among the opened files (one offer at a time).
 */
export function useOpenFilesQueue(session: object, onBackup: (path: string) => void): OpenFilesQueue {
  const [queue, setQueue] = useState<ImportQueue>(EMPTY_QUEUE);
  const add = useCallback((paths: readonly string[]) => {
    if (paths.length > 0) setQueue((current) => enqueue(current, paths));
  }, []);
  const backupListener = useRef(onBackup);
  useEffect(() => {
    backupListener.current = onBackup;
  });

  useEffect(() => {
    let current = true;
    const use = ({ backups, documents }: OpenedFiles) => {
      if (!current) return;
      add(documents);
      const latest = backups.at(-1);
      if (latest !== undefined) backupListener.current(latest);
    };
    void waitingSinceUnlock(session).then(use);
    const stopOpen = onEvent('open://files', () => {
      void takeOpenedFiles().then((opened) => (current ? use(opened) : holdOpenedFiles([...opened.backups, ...opened.documents])));
    });
    const stopDrop = onEvent('drop://files', (payload) => use(splitOpened(droppedPaths(payload))));
    return () => {
      current = false;
      stopOpen();
      stopDrop();
    };
  }, [session, add]);

  const next = useCallback(() => setQueue(advance), []);
  const clear = useCallback(() => setQueue(EMPTY_QUEUE), []);
  return { queue, add, next, clear };
}
