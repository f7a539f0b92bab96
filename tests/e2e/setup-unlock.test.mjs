// The way in: first-run setup, locking, the unlock form with its throttle
// countdown, and the update offer for a vault from a newer program.

import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { command, shownPhase, startWithVault } from './harness.mjs';
import { PASSWORD, createVault, unlockButton, unlockWith, waitForPhase } from './steps.mjs';

describe('setup and unlock', () => {
  let vault;
  let server;
  let page;

  before(async () => {
    vault = await startWithVault({ setup: false, open: false });
    server = vault.server;
    page = await vault.browser.newPage();
  });

  after(async () => {
    await vault?.stop();
  });

  test('first run: setup is held back until the password is good enough, then opens the main frame', async () => {
    await page.goto(server.url);
    assert.equal(await shownPhase(page), 'setup');
    const create = page.getByRole('button', { name: 'Create encrypted vault' });
    const understood = page.getByRole('checkbox', { name: /I understand my master password/ });
    const meter = page.getByTestId('strength-meter');

    // Strong enough, matching and ticked: each condition alone holds the button back.
    await page.getByLabel('Create a master password').fill('abcdefgh');
    await page.getByLabel('Confirm master password').fill('abcdefgh');
    await understood.check();
    assert.equal(
      (await meter.textContent()).trim(),
      'Strength: Very weak — Mix upper/lower case, numbers, and symbols.',
    );
    assert.equal(await create.isDisabled(), true, 'a very weak password');

    await page.getByLabel('Create a master password').fill(PASSWORD);
    assert.equal(await page.getByText("Passwords don't match.").count(), 1);
    assert.equal(await create.isDisabled(), true, 'entries that differ');

    await page.getByLabel('Confirm master password').fill(PASSWORD);
    await understood.uncheck();
    assert.equal(await page.getByText("Passwords don't match.").count(), 0);
    assert.equal(await create.isDisabled(), true, 'the box not ticked');

    await createVault(page);
    await waitForPhase(page, 'unlocked');
    await page.getByTestId('welcome-guide').waitFor();
    const status = await command(server, 'app_status');
    assert.equal(status.body.unlocked, true);
    assert.match(status.body.dataDir, /app\.corvane\.desktop$/, 'the default folder when none was chosen');
  });

  test('Lock shows the unlock screen; three wrong passwords make it count down', async () => {
    await page.getByRole('button', { name: 'Lock' }).click();
    await waitForPhase(page, 'locked');
    await page.getByText('Enter your master password to open your vault.').waitFor();
    assert.equal((await command(server, 'app_status')).body.unlocked, false);

    assert.equal(await unlockButton(page).isDisabled(), true, 'nothing typed yet');
    for (let attempt = 1; attempt <= 2; attempt += 1) {
      await unlockWith(page, 'not-the-password');
      await page.getByTestId('unlock-error').getByText('Incorrect master password.').waitFor();
      await page.waitForFunction(() => document.querySelector('form button[type="submit"]')?.textContent === 'Unlock');
      assert.equal(await unlockButton(page).isEnabled(), true, `after failure ${attempt} no wait is imposed`);
    }

    await unlockWith(page, 'not-the-password');
    // The third failure carries retryAfterMs 1000: the button counts down, then comes back.
    await page.getByRole('button', { name: /^Try again in \d+s$/ }).waitFor();
    assert.equal(await unlockButton(page).isDisabled(), true);
    await page.getByRole('button', { name: 'Unlock', exact: true }).waitFor({ timeout: 10_000 });
    assert.equal(await unlockButton(page).isEnabled(), true);

    await unlockWith(page, PASSWORD);
    await waitForPhase(page, 'unlocked');
  });

  test('a vault from a newer version offers the update flow', async () => {
    await page.getByRole('button', { name: 'Lock' }).click();
    await waitForPhase(page, 'locked');

    // The host has no update endpoint here; these answers stand in for one.
    let updateAnswer = { status: 400, contentType: 'text/plain', body: 'update server unreachable' };
    await page.route('**/api/host/update_check', (route) => route.fulfill(updateAnswer));
    await page.route('**/api/unlock', (route) =>
      route.fulfill({
        status: 400,
        contentType: 'application/json',
        body: JSON.stringify({ kind: 'database', message: 'This vault needs a newer version of Quillbrook. Please update the app.' }),
      }),
    );

    await page.getByRole('button', { name: 'Check for updates' }).click();
    await page.getByText("Couldn't reach the update server. Try again in a moment.").waitFor();

    await unlockWith(page, PASSWORD);
    const box = page.getByTestId('newer-version');
    await box.getByText('This vault was saved by a newer version of Quillbrook. Update to open it.', { exact: false }).waitFor();
    await box.getByText("Couldn't reach the update server. Check your connection and try again.").waitFor();

    updateAnswer = { status: 200, contentType: 'application/json', body: JSON.stringify({ version: '9.9.0' }) };
    await box.getByRole('button', { name: 'Check for updates' }).click();
    await box.getByRole('button', { name: 'Download & install 9.9.0' }).waitFor();
    await page.getByRole('button', { name: 'Update to 9.9.0 now' }).waitFor();

    await page.unrouteAll({ behavior: 'ignoreErrors' });
    await unlockWith(page, PASSWORD);
    await waitForPhase(page, 'unlocked');
  });
});

describe('a start that fails', () => {
  test('shows why instead of any screen', async (t) => {
    const { server, browser, stop } = await startWithVault({ setup: false, open: false });
    t.after(stop);
    // A damaged configuration: the status check itself fails.
    const config = path.join(server.env.XDG_CONFIG_HOME, 'app.corvane.desktop');
    await mkdir(config, { recursive: true });
    await writeFile(path.join(config, 'location.json'), '{ not json');
    const expected = (await command(server, 'app_status')).body;
    assert.equal(typeof expected.message, 'string', 'the back end refuses the status');

    const page = await browser.newPage();
    await page.goto(server.url);
    assert.equal(await shownPhase(page), `failed: ${expected.message}`);
    assert.equal(await page.getByRole('heading', { level: 1 }).textContent(), "Quillbrook couldn't start");
  });
});

describe('the unlock countdown', () => {
  test('a wait of 1500 ms counts down from 2 seconds, then gives the buttons back', async (t) => {
    const { browser, server, stop } = await startWithVault({ locked: true, open: false });
    t.after(stop);

    const page = await browser.newPage();
    await page.clock.install();
    await page.route('**/api/unlock', (route) =>
      route.fulfill({
        status: 400,
        contentType: 'application/json',
        body: JSON.stringify({ kind: 'wrongPassword', message: 'Too many attempts. Please wait before trying again.', retryAfterMs: 1500 }),
      }),
    );
    await page.goto(server.url);
    await waitForPhase(page, 'locked');
    await unlockWith(page, 'anything');
    await page.getByText('Too many attempts. Please wait before trying again.').waitFor();
    const button = unlockButton(page);
    assert.deepEqual([await button.textContent(), await button.isDisabled()], ['Try again in 2s', true]);
    await page.clock.runFor(1000);
    await page.getByRole('button', { name: 'Try again in 1s' }).waitFor();
    await page.clock.runFor(1000);
    await page.getByRole('button', { name: 'Unlock', exact: true }).waitFor();
    assert.equal(await button.isEnabled(), true);
  });
});

describe('remembered sign-in', () => {
  test('is tried once at start; when it fails, the unlock screen offers it again beside the password', async (t) => {
    const { browser, server, stop } = await startWithVault({ locked: true, open: false });
    t.after(stop);

    const page = await browser.newPage();
    // These answers stand in for a device whose saved sign-in cannot be read.
    await page.route('**/api/remember_status', (route) => route.fulfill({ contentType: 'application/json', body: 'true' }));
    const tries = [];
    await page.route('**/api/unlock_remembered', (route) => {
      tries.push(route.request().url());
      return route.fulfill({
        status: 400,
        contentType: 'application/json',
        body: JSON.stringify({ kind: 'wrongPassword', message: 'The saved sign-in could not be read on this user account.' }),
      });
    });
    await page.goto(server.url);
    await waitForPhase(page, 'locked');
    assert.equal(tries.length, 1, 'one try at start-up');
    await page.getByText('This device is set to skip sign-in.').waitFor();
    assert.equal(await page.getByLabel('Master password', { exact: true }).count(), 0, 'the password form waits to be asked for');

    await page.getByRole('button', { name: 'Unlock this device' }).click();
    await page.getByText('The saved sign-in could not be read on this user account.').waitFor();
    assert.equal(tries.length, 2);

    await page.getByRole('button', { name: 'or enter your master password' }).click();
    await unlockWith(page, PASSWORD);
    await waitForPhase(page, 'unlocked');
  });
});

describe('setup into a chosen folder', () => {
  test('the folder picker fills the field and the vault is made there', async (t) => {
    const { server, page, dialogs, stop } = await startWithVault({ setup: false });
    t.after(stop);
    const folder = path.join(server.home, 'External drive', 'Claims vault');
    dialogs.folder(folder);
    await page.getByRole('button', { name: 'Browse…' }).click();
    const field = page.getByLabel('Data folder (optional)');
    await page.waitForFunction((expected) => [...document.querySelectorAll('input')].some((i) => i.value === expected), folder);
    assert.equal(await field.inputValue(), folder);
    assert.deepEqual(dialogs.asked, [
      { operation: 'dialog_open', args: { title: 'Choose a folder for your vault', directory: true, multiple: false } },
    ]);

    // Surrounding spaces typed by hand are not part of the folder.
    await field.fill(`  ${folder}  `);
    await createVault(page);
    await waitForPhase(page, 'unlocked');
    assert.equal((await command(server, 'app_status')).body.dataDir, folder);
  });
});
