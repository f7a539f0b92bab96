// A backup file opened with the program (a double click in the file manager
// starts it with the file) is offered for checking or restoring, never
// imported: under the unlock form while the vault is locked, and in the
// Backup & restore section of Settings once it is open.

import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startWithVault } from './harness.mjs';
import { screenshot } from './steps.mjs';

describe('a backup opened with the program', () => {
  let work;
  let backup;

  before(async () => {
    work = await mkdtemp(path.join(tmpdir(), 'quillbrook-e2e-opened-'));
    backup = path.join(work, 'claims.quillbrook');
    const source = await startWithVault({ open: false });
    try {
      await source.command('create_backup', { destPath: backup });
    } finally {
      await source.stop();
    }
  });

  after(async () => {
    await rm(work, { recursive: true, force: true });
  });

  test('is offered under the unlock form, checked and then restored', async () => {
    const vault = await startWithVault({ locked: true, args: [backup] });
    try {
      const offer = vault.page.getByTestId('restore-link-opened');
      await offer.getByText(backup, { exact: true }).waitFor();
      await offer.getByRole('button', { name: 'Check this backup' }).click();
      const check = offer.getByTestId('backup-check');
      await check.waitFor();
      assert.match(await check.innerText(), /This backup is complete and readable/);
      await screenshot(vault.page, 'opened-backup-locked');

      await offer.getByRole('button', { name: 'Restore from this backup…' }).click();
      const confirm = vault.page.getByTestId('restore-link-confirm');
      await confirm.getByText(backup, { exact: true }).waitFor();
      await confirm.getByRole('button', { name: 'Restore backup' }).click();
      await vault.page.getByTestId('restore-link-done').waitFor({ timeout: 30_000 });
      assert.deepEqual(await vault.command('take_pending_open_files'), [], 'nothing left to import');
    } finally {
      await vault.stop();
    }
  });

  test('is offered in Settings when the vault is open', async () => {
    const vault = await startWithVault({ args: [backup] });
    try {
      const panel = vault.page.getByTestId('panel-settings');
      const offer = panel.getByTestId('opened-backup');
      await offer.getByText(backup, { exact: true }).waitFor();
      assert.equal(await vault.page.getByRole('dialog', { name: /Import/ }).count(), 0, 'no import dialog');
      await offer.getByRole('button', { name: 'Check this backup' }).click();
      await panel.getByTestId('backup-check').getByText(/complete and readable/).waitFor();
      await screenshot(vault.page, 'opened-backup-settings');

      await offer.getByRole('button', { name: 'Restore from this backup…' }).click();
      const confirm = vault.page.getByTestId('restore-confirm');
      await confirm.getByText(backup, { exact: true }).waitFor();
      await confirm.getByRole('button', { name: 'Cancel' }).click();
      await offer.getByRole('button', { name: 'Not now' }).click();
      await offer.waitFor({ state: 'detached' });
    } finally {
      await vault.stop();
    }
  });
});
