// The import queue of files handed to the program: those chosen in the file
// picker, those waiting from before the unlock, and those the system sends
// while the vault is open. The documents screen takes them for import.
import { useCallback, useEffect, useState } from 'react';
import { onEvent } from '../lib/bridge';
import { call } from '../lib/commands';

/** `queue` followed by each of `paths` not in it yet, in order. */
export function withNewPaths(queue: readonly string[], paths: readonly string[]): string[] {
  const next = [...queue];
  for (const path of paths) if (!next.includes(path)) next.push(path);
  return next;
}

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
  pending: readonly string[];
  add(paths: readonly string[]): void;
  /** Empties the queue and returns what was in it. */
  take(): string[];
}

/** `session` is a new object with every unlock. */
export function useOpenFilesQueue(session: object): OpenFilesQueue {
  const [pending, setPending] = useState<string[]>([]);
  const add = useCallback((paths: readonly string[]) => {
    if (paths.length > 0) setPending((queue) => withNewPaths(queue, paths));
  }, []);

  useEffect(() => {
    let current = true;
    void waitingSinceUnlock(session).then((paths) => current && add(paths));
    const stop = onEvent('open://files', () => {
      void takePendingOpenFiles().then((paths) => current && add(paths));
    });
    return () => {
      current = false;
      stop();
    };
  }, [session, add]);

  const take = useCallback(() => {
    setPending([]);
    return pending;
  }, [pending]);

  return { pending, add, take };
}
