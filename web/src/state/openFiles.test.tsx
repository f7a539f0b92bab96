// @vitest-environment jsdom
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { withNewPaths } from '../rules/importQueue';
import { splitOpened } from '../rules/openedFiles';
import { holdOpenedFiles, useOpenFilesQueue } from './openFiles';

const host = vi.hoisted(() => ({
  waiting: [] as string[][],
  takes: 0,
  listeners: new Map<string, (payload?: unknown) => void>(),
}));
vi.mock('../bridge/commands', () => ({
  call: async () => {
    host.takes += 1;
    return host.waiting.shift() ?? [];
  },
}));
vi.mock('../bridge/bridge', () => ({
  onEvent: (name: string, listener: (payload?: unknown) => void) => {
    host.listeners.set(name, listener);
    return () => host.listeners.delete(name);
  },
}));

afterEach(cleanup);

describe('the open-files queue', () => {
  it.each([
    { queue: [], paths: ['/a', '/b'], expected: ['/a', '/b'] },
    { queue: ['/a'], paths: ['/b', '/a'], expected: ['/a', '/b'] },
    { queue: [], paths: ['/a', '/a'], expected: ['/a'] },
    { queue: ['/a'], paths: [], expected: ['/a'] },
  ])('adds $paths to $queue as $expected', ({ queue, paths, expected }) => {
    expect(withNewPaths(queue, paths)).toEqual(expected);
  });

  it('takes the files waiting from before the unlock once per unlock, then those sent or dropped while open', async () => {
    host.waiting = [['/before.pdf'], ['/sent.png', '/before.pdf']];
    host.takes = 0;
    const session = {};
    const { result, rerender, unmount } = renderHook(({ s }) => useOpenFilesQueue(s, () => undefined), {
      initialProps: { s: session },
    });
    await waitFor(() => expect(result.current.queue.paths).toEqual(['/before.pdf']));
    rerender({ s: session });
    act(() => host.listeners.get('open://files')!());
    await waitFor(() => expect(result.current.queue.paths).toEqual(['/before.pdf', '/sent.png']));
    expect(host.takes).toBe(2);

    act(() => result.current.next());
    act(() => host.listeners.get('drop://files')!({ paths: ['/before.pdf', '/dropped.jpg', 7] }));
    expect(result.current.queue).toEqual({ paths: ['/before.pdf', '/sent.png', '/dropped.jpg'], index: 1 });
    act(() => host.listeners.get('drop://files')!(null));

    act(() => result.current.clear());
    expect(result.current.queue.paths).toEqual([]);
    unmount();
    expect(host.listeners.size).toBe(0);
  });

  it.each([
    ['/home/v/quillbrook-backup-2026-01-02.quillbrook', true],
    ['/home/v/OLD.CORVANE', true],
    ['/home/v/.quillbrook', false],
    ['/home/v/notes.quillbrook.pdf', false],
    ['/home/v/backup.quillbrook/scan.png', false],
    ['/home/v/letter.pdf', false],
  ])('%s is a backup: %s', (path, backup) => {
    expect(splitOpened([path])).toEqual(backup ? { backups: [path], documents: [] } : { backups: [], documents: [path] });
  });

  it('offers a backup for checking or restoring instead of importing it, with files held from the locked screens', async () => {
    holdOpenedFiles(['/held/older.corvane', '/held/dd214.pdf']);
    host.waiting = [['/sent/rating.pdf', '/sent/newer.quillbrook'], ['/later/mri.png', '/later/again.quillbrook']];
    const offered: string[] = [];
    const session = {};
    const { result } = renderHook(() => useOpenFilesQueue(session, (path) => offered.push(path)));
    await waitFor(() => expect(result.current.queue.paths).toEqual(['/held/dd214.pdf', '/sent/rating.pdf']));
    expect(offered).toEqual(['/sent/newer.quillbrook']);

    act(() => host.listeners.get('open://files')!());
    await waitFor(() => expect(offered).toEqual(['/sent/newer.quillbrook', '/later/again.quillbrook']));
    act(() => host.listeners.get('drop://files')!({ paths: ['/dropped/copy.quillbrook', '/dropped/note.txt'] }));
    expect(offered.at(-1)).toBe('/dropped/copy.quillbrook');
    expect(result.current.queue.paths).toEqual(['/held/dd214.pdf', '/sent/rating.pdf', '/later/mri.png', '/dropped/note.txt']);
  });
});
