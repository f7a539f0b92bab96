// Remembered sign-in through the real back end and the system keyring (the
// test run provides a private session bus with an unlocked keyring): the
// start-up unlock, the unlock screen's button, a saved sign-in that can no
// longer be read, and the Settings switch.

import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { command, startWithVault } from './harness.mjs';
import { PASSWORD, unlockWith, waitForPhase } from './steps.mjs';

describe('remembered sign-in', () => {
  let vault;
  let server;
  let browser;

  before(async () => {
    vault = await startWithVault({ locked: true, open: false });
    ({ server, browser } = vault);
  });

  after(async () => {
    await vault?.stop();
  });

  test('opens the vault at start and from the unlock screen', async () => {
    const saved = await command(server, 'set_remember_signin', { password: PASSWORD, enabled: true });
    assert.equal(saved.status, 200, JSON.stringify(saved.body));
    assert.equal((await command(server, 'app_status')).body.unlocked, false, 'saving opens nothing');

    const page = await browser.newPage();
    await page.goto(server.url);
    await waitForPhase(page, 'unlocked');

    await page.getByRole('button', { name: 'Lock' }).click();
    await waitForPhase(page, 'locked');
    await page.getByText('This device is set to skip sign-in.').waitFor();
    await page.getByRole('button', { name: 'Unlock this device' }).click();
    await waitForPhase(page, 'unlocked');
    await page.close();
  });

  test('a saved sign-in that cannot be read is dropped and the password form takes its place', async () => {
    await command(server, 'lock');
    const page = await browser.newPage();
    // Start-up's own try is answered for it, so the screen shows the button;
    // then the file under it is spoiled and the button's try is real.
    let tries = 0;
    await page.route('**/api/unlock_remembered', (route) =>
      tries++ === 0
        ? route.fulfill({ status: 400, contentType: 'application/json', body: '{"kind":"io","message":"not yet"}' })
        : route.continue(),
    );
    await page.goto(server.url);
    await waitForPhase(page, 'locked');
    const file = path.join(server.env.XDG_CONFIG_HOME, 'app.corvane.desktop', 'remember.bin');
    await writeFile(file, 'not a sealed sign-in');

    await page.getByRole('button', { name: 'Unlock this device' }).click();
    await page.getByText('The saved sign-in could not be read on this user account.').waitFor();
    await page.getByLabel('Master password', { exact: true }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Unlock this device' }).count(), 0);
    assert.equal((await command(server, 'remember_status')).body, false);
    await unlockWith(page, PASSWORD);
    await waitForPhase(page, 'unlocked');
    await page.close();
  });

  test('Settings turns it on with the password and back off', async () => {
    const page = await browser.newPage();
    await page.goto(server.url);
    await waitForPhase(page, 'unlocked');
    await page.getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('button', { name: 'Skip sign-in on this device…' }).click();
    const dialog = page.getByTestId('skip-signin-dialog');
    const confirm = dialog.getByRole('button', { name: 'Skip sign-in on this device' });
    await dialog.getByPlaceholder('Confirm your master password').fill('not the password');
    assert.equal(await confirm.isDisabled(), true, 'the box is not ticked yet');
    await dialog.getByRole('checkbox').check();
    await confirm.click();
    await dialog.getByText('Incorrect master password.').waitFor();
    assert.equal((await command(server, 'remember_status')).body, false);

    // Enter in the password field confirms once the box is ticked.
    await dialog.getByPlaceholder('Confirm your master password').fill(PASSWORD);
    await dialog.getByPlaceholder('Confirm your master password').press('Enter');
    await page.getByTestId('signin-skipped').waitFor();
    assert.equal((await command(server, 'remember_status')).body, true);

    await page.getByRole('button', { name: 'Turn back on the password' }).click();
    await page.getByRole('button', { name: 'Skip sign-in on this device…' }).waitFor();
    assert.equal((await command(server, 'remember_status')).body, false);
    await page.close();
  });
});
