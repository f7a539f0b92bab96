// The one import queue of the frame: files chosen in the file picker, files
// dropped on the window, those waiting from before the unlock, and those the
// system sends while the vault is open. The import dialog walks it.
import { useCallback, useEffect, useState } from 'react';
import { onEvent } from '../lib/bridge';
import { call } from '../lib/commands';
import { advance, EMPTY_QUEUE, enqueue, type ImportQueue } from '../lib/importQueue';

function takePendingOpenFiles(): Promise<string[]> {
  return call('take_pending_open_files').then(
    (paths) => (Array.isArray(paths) ? paths.filter((path): path is string => typeof path === 'string') : []),
    () => [],
  );
}

/** Files waiting from before the unlock, fetched once per unlock even if the frame renders twice. */
const pendingAtUnlock = new WeakMap<object, Promise<string[]>>();

function waitingSinceUnlock(session: object): Promise<string[]> {
  let pending = pendingAtUnlock.get(session);
  if (pending === undefined) pendingAtUnlock.set(session, (pending = takePendingOpenFiles()));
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

/** `session` is a new object with every unlock. */
export function useOpenFilesQueue(session: object): OpenFilesQueue {
  const [queue, setQueue] = useState<ImportQueue>(EMPTY_QUEUE);
  const add = useCallback((paths: readonly string[]) => {
    if (paths.length > 0) setQueue((current) => enqueue(current, paths));
  }, []);

  useEffect(() => {
    let current = true;
    void waitingSinceUnlock(session).then((paths) => current && add(paths));
    const stopOpen = onEvent('open://files', () => {
      void takePendingOpenFiles().then((paths) => current && add(paths));
    });
    const stopDrop = onEvent('drop://files', (payload) => add(droppedPaths(payload)));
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
