// @vitest-environment jsdom
// A backup opened from the file manager while the vault is locked (or before
// setup) is offered for checking or restoring under the unlock and setup
// forms; the documents opened with it wait for the unlocked frame.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import type { BackupCheck } from '../../../rules/backup';
import { withJsdomDialogs } from '../../../testing/jsdomDialogs';
import { takeOpenedFiles } from '../../../state/openFiles';
import { RestoreLink } from './RestoreLink';

const CHECK: BackupCheck = {
  ok: false,
  summary: 'This file is not a Quillbrook backup.',
  vaultCreatedAt: null,
  fileBytes: 12,
  entryCount: 0,
  blobCount: 0,
};

const backEnd = vi.hoisted(() => ({
  waiting: [] as string[][],
  calls: [] as Array<[string, unknown]>,
}));
vi.mock('../../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../../bridge/commands')>()),
  call: (name: string, args?: unknown) => {
    backEnd.calls.push([name, args]);
    if (name === 'take_pending_open_files') return Promise.resolve(backEnd.waiting.shift() ?? []);
    if (name === 'verify_backup') return Promise.resolve(CHECK);
    if (name === 'restore_backup') return Promise.resolve(null);
    return Promise.reject(new Error(`unexpected ${name}`));
  },
}));

withJsdomDialogs();
afterEach(cleanup);

it('offers an opened backup for checking, then restoring, and keeps the opened documents for the frame', async () => {
  backEnd.waiting = [['/media/usb/vault.quillbrook', '/home/v/dd214.pdf']];
  const onRestored = vi.fn();
  render(<RestoreLink onRestored={onRestored} />);

  const offer = await screen.findByTestId('restore-link-opened');
  expect(within(offer).getByText('/media/usb/vault.quillbrook')).toBeTruthy();
  fireEvent.click(within(offer).getByRole('button', { name: 'Check this backup' }));
  await within(offer).findByText(CHECK.summary);
  expect(backEnd.calls).toContainEqual(['verify_backup', { archivePath: '/media/usb/vault.quillbrook' }]);

  fireEvent.click(within(offer).getByRole('button', { name: 'Restore from this backup…' }));
  const confirm = await screen.findByTestId('restore-link-confirm');
  expect(within(confirm).getByText('/media/usb/vault.quillbrook')).toBeTruthy();
  fireEvent.click(within(confirm).getByRole('button', { name: 'Restore backup' }));
  await screen.findByTestId('restore-link-done');
  expect(backEnd.calls).toContainEqual(['restore_backup', { archivePath: '/media/usb/vault.quillbrook' }]);
  fireEvent.click(screen.getByRole('button', { name: 'OK' }));
  expect(onRestored).toHaveBeenCalledTimes(1);

  // Nothing was imported or lost: the document waits for the next taker.
  expect(await takeOpenedFiles()).toEqual({ backups: [], documents: ['/home/v/dd214.pdf'] });
});

it('offers nothing when only documents were opened', async () => {
  backEnd.waiting = [['/home/v/letter.pdf']];
  render(<RestoreLink onRestored={() => undefined} />);
  await screen.findByRole('button', { name: 'Restore from a backup file…' });
  // Once the document is held, the opened files have been looked at.
  await vi.waitFor(async () => expect(await takeOpenedFiles()).toEqual({ backups: [], documents: ['/home/v/letter.pdf'] }));
  expect(screen.queryByTestId('restore-link-opened')).toBeNull();
});
