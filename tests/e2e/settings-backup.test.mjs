// Settings, backups and erasing, through the real back end: export and check
// a backup, change the password and restore its safety copy from the unlock
// screen, the auto-lock choice, the family sheet PDF, the pay-rate check
// against packs served by this test, and erasing everything.
//
// Prints a PDF, so the server gets an X display (its own Xvfb when needed).

import assert from 'node:assert/strict';
import { generateKeyPairSync, sign } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, readFile, readdir, truncate, writeFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { PASSWORD, pdfPageTexts, shownPhase, startWithVault } from './harness.mjs';
import { screenshot, unlockWith, waitForPhase } from './steps.mjs';

const NEW_PASSWORD = 'Copper-Meadow-77?';
const RATES_URL = 'https://quillbrook.app/corvane/rates/va-compensation.json';

async function openSettings(page) {
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  const panel = page.getByTestId('panel-settings');
  await panel.waitFor();
  return panel;
}

/** A pack signed with a key of its own, which no build of the program trusts. */
function strangerPack() {
  const { privateKey } = generateKeyPairSync('ed25519');
  const json = Buffer.from(JSON.stringify({ schema: 1, kind: 'va-compensation', effectiveDate: '2030-12-01' }));
  return { json, sig: Buffer.from(sign(null, json, privateKey).toString('base64') + '\n') };
}

/** Serves files from memory on loopback; returns { origin, files, close() }. */
async function fileServer() {
  const files = new Map();
  const server = http.createServer((request, response) => {
    const body = files.get(request.url);
    response.writeHead(body === undefined ? 404 : 200).end(body ?? 'not here');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, files, close: () => new Promise((r) => server.close(r)) };
}

describe('settings and backups', () => {
  let vault;
  let page;
  let panel;
  let work;

  before(async () => {
    vault = await startWithVault({ display: true });
    page = vault.page;
    work = path.join(vault.server.home, 'work');
    await mkdir(work, { recursive: true });
    panel = await openSettings(page);
  });

  after(async () => {
    await vault?.stop();
  });

  test('a new vault is reminded to back up; an exported backup checks green and a damaged copy red', async () => {
    await panel.getByTestId('backup-warning').getByText("You haven't backed up yet.", { exact: false }).waitFor();
    await assert.doesNotReject(panel.getByText('Last backup: never').waitFor());

    const backup = path.join(work, 'mine.quillbrook');
    vault.dialogs.save(backup);
    await panel.getByRole('button', { name: 'Export encrypted backup' }).click();
    await panel.getByTestId('backup-success').getByText(`Backup saved to ${backup}`).waitFor();
    await panel.getByTestId('last-backup').filter({ hasNotText: 'never' }).waitFor();
    assert.equal(await panel.getByTestId('backup-warning').count(), 0);
    const asked = vault.dialogs.asked.at(-1);
    assert.equal(asked.args.title, 'Export encrypted backup');
    assert.match(asked.args.defaultPath, /^quillbrook-backup-\d{4}-\d{2}-\d{2}\.quillbrook$/);

    vault.dialogs.open([backup]);
    await panel.getByRole('button', { name: 'Check a backup file…' }).click();
    const good = panel.getByTestId('backup-check');
    await good.waitFor();
    assert.match(await good.getAttribute('class'), /is-ok/);
    assert.equal(await good.locator('strong').textContent(), 'This backup is complete and readable. It holds your vault and 0 document files.');
    assert.match(await good.locator('p').nth(1).textContent(), /^\d+(\.\d)? KB · vault created \w{3} \d{1,2}, \d{4}$/);

    const damaged = path.join(work, 'damaged.quillbrook');
    await writeFile(damaged, await readFile(backup));
    await truncate(damaged, 100);
    vault.dialogs.open([damaged]);
    await panel.getByRole('button', { name: 'Check a backup file…' }).click();
    const bad = panel.locator('[data-testid="backup-check"].is-bad');
    await bad.waitFor();
    assert.equal(await bad.locator('p').count(), 1);
    assert.match(await bad.textContent(), /cut short or damaged/);
  });

  test('an auto-lock choice is saved in the vault', async () => {
    await panel.getByLabel('Lock after').selectOption({ label: '5 minutes' });
    await panel.getByRole('status').getByText('Saved', { exact: true }).waitFor();
    assert.equal((await vault.command('get_settings')).autoLockMinutes, 5);
  });

  test('the family sheet prints where the vault is, with lines to fill in by hand', async () => {
    const sheet = path.join(work, 'If something happens to me.pdf');
    vault.dialogs.save(sheet);
    await panel.getByRole('button', { name: 'Print the sheet for my family' }).click();
    await panel.getByTestId('backup-success').getByText(`Saved to ${sheet}`).waitFor({ timeout: 30_000 });
    // NFKC: the PDF sets "fi" and "ffi" as ligatures.
    const [text, ...more] = (await pdfPageTexts(sheet)).map((page) => page.normalize('NFKC'));
    assert.equal(more.length, 0, `one page:\n${[text, ...more].join('\n=====\n')}`);
    const dataDir = (await vault.command('app_status')).dataDir;
    const flat = text.replace(/\s+/g, ' ');
    for (const expected of [
      'IF SOMETHING HAPPENS TO ME',
      'Where my VA records are kept, and how to open them.',
      'The vault on my computer',
      path.basename(dataDir),
      '_'.repeat(48),
      'Fill this in by hand: the folder or drive where you keep your backup files',
      'Write where the password is, not the password itself.',
      'Restore from a backup file',
      'quillbrook.app',
      'va.gov',
      'write to help@quillbrook.app.',
      'If something happens to me · Quillbrook · printed',
    ]) {
      assert.ok(flat.includes(expected), `the sheet shows ${JSON.stringify(expected)}:\n${text}`);
    }
  });

  test('a rate pack this build cannot verify is refused and the rates stay', async () => {
    const files = await fileServer();
    try {
      const pack = strangerPack();
      files.files.set('/va-compensation.json', pack.json);
      files.files.set('/va-compensation.json.sig', pack.sig);
      // The page asks the maker's address; the test's own server answers.
      await page.route(`${RATES_URL}*`, async (route) => {
        const name = new URL(route.request().url()).pathname.split('/').pop();
        const response = await route.fetch({ url: `${files.origin}/${name}` });
        await route.fulfill({ response, headers: { 'access-control-allow-origin': '*' } });
      });
      let asked = 0;
      page.on('request', (request) => {
        if (request.url().startsWith(RATES_URL)) asked += 1;
      });
      // A build given no rate-pack key says so and fetches nothing; one with a key refuses the stranger's pack.
      const { packsVerifiable } = await vault.command('get_rates_status');
      const expected = packsVerifiable
        ? "Couldn't verify the latest rates. Keeping current ones."
        : 'This copy of Quillbrook has no key for checking rate packs, so it keeps its built-in pay rates.';
      const line = panel.getByTestId('rates-line');
      await line.getByText('(built-in).', { exact: false }).waitFor();
      await panel.getByRole('button', { name: 'Check for updates' }).click();
      await panel.getByTestId('update-status').getByText("You're on the latest version.").waitFor();
      await panel.getByTestId('rates-message').getByText(expected).waitFor();
      assert.equal(asked > 0, packsVerifiable, 'the pack is fetched only by a build that can check it');
      assert.match(await line.textContent(), /^VA pay rates effective December 1, 2025 \(built-in\)\./);
      assert.equal((await vault.command('get_rates_status')).source, 'builtin');
    } finally {
      await page.unroute(`${RATES_URL}*`);
      await files.close();
    }
  });

  test('after a password change, the safety copy restores from the unlock screen and opens with the old password', async () => {
    await panel.getByLabel('Current password').fill(PASSWORD);
    await panel.getByLabel('New password', { exact: true }).fill(NEW_PASSWORD);
    await panel.getByLabel('Confirm new password').fill(NEW_PASSWORD);
    await panel.getByRole('button', { name: 'Change password' }).click();
    const done = panel.getByTestId('password-changed');
    await done.waitFor({ timeout: 30_000 });
    const safetyCopy = /saved to (.+\.corvane)\. Delete it/.exec(await done.textContent())?.[1];
    assert.ok(safetyCopy && existsSync(safetyCopy), `safety copy named: ${await done.textContent()}`);
    await screenshot(page, 'settings-after-password-change');

    await page.getByTestId('panel-settings').getByRole('button', { name: 'Close panel' }).click();
    await page.getByRole('button', { name: 'Lock', exact: true }).click();
    await waitForPhase(page, 'locked');

    vault.dialogs.open([safetyCopy]);
    await page.getByRole('button', { name: 'Restore from a backup file…' }).click();
    const confirm = page.getByTestId('restore-link-confirm');
    await confirm.getByText(safetyCopy).waitFor();
    await confirm.getByRole('button', { name: 'Restore backup' }).click();
    const restored = page.getByTestId('restore-link-done');
    await restored.getByText('Your previous vault was kept at:', { exact: false }).waitFor({ timeout: 30_000 });
    await restored.getByRole('button', { name: 'OK' }).click();

    await unlockWith(page, PASSWORD);
    await waitForPhase(page, 'unlocked');
  });
});

describe('erasing everything', () => {
  let vault;

  before(async () => {
    vault = await startWithVault();
  });

  after(async () => {
    await vault?.stop();
  });

  test('erases the vault and one ticked outside folder, then starts over at setup', async () => {
    const { page, server } = vault;
    const outside = path.join(server.home, 'backups-elsewhere');
    await mkdir(outside);
    await writeFile(path.join(outside, 'keep-or-not.txt'), 'x');
    await vault.command('set_auto_backup_dir', { dir: outside });

    const panel = await openSettings(page);
    await panel.getByRole('button', { name: "See what's stored on this computer…" }).click();
    const removal = page.getByTestId('removal-panel');
    const item = removal.getByTestId('removal-outside').filter({ hasText: outside });
    await item.waitFor();
    await item.getByRole('checkbox').check();
    await removal.getByRole('radio', { name: /Erase everything and start over/ }).check();
    const erase = removal.getByRole('button', { name: 'Erase everything' });
    await removal.getByLabel('Type ERASE to confirm').fill('  erases ');
    assert.equal(await erase.isDisabled(), true);
    await removal.getByLabel('Type ERASE to confirm').fill('  erase ');
    await screenshot(page, 'removal-panel');
    await page.evaluate(() => window.localStorage.setItem('corvane.theme', 'dark'));
    await erase.click();

    const report = page.getByTestId('removal-report');
    await report.getByText(/^\d+ folders? removed\.$/).waitFor({ timeout: 30_000 });
    assert.equal(await page.evaluate(() => window.localStorage.length), 0);
    await report.getByRole('button', { name: 'Close', exact: true }).click();
    assert.equal(await shownPhase(page), 'setup');

    assert.equal(existsSync(outside), false, `the ticked folder is gone: ${existsSync(outside) ? (await readdir(outside)).join(', ') : ''}`);
    const config = path.join(server.home, '.config', 'app.corvane.desktop');
    assert.deepEqual(existsSync(config) ? await readdir(config) : [], [], 'the configuration folder is empty');
  });
});
