// The main frame on an open vault: the command palette, the settings that
// stay with the browser, and the idle auto-lock under a fake clock.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { command, request, startWithVault } from './harness.mjs';
import { PASSWORD, backEndUnlocked, unlockWith, waitForPhase } from './steps.mjs';

/** The local calendar date `offset` days from today, as YYYY-MM-DD. */
function localDay(offset) {
  const date = new Date();
  date.setDate(date.getDate() + offset);
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

describe('main frame', () => {
  let vault;
  let server;
  let browser;

  before(async () => {
    vault = await startWithVault({ open: false });
    ({ server, browser } = vault);
    await vault.command('create_document', {
      new: { title: 'Knee MRI report', category: 'VA Medical Records', docDate: '2024-05-02' },
    });
    // Due soon and this month: for the reminder strip and the journal badge.
    const tomorrowMorning = new Date();
    tomorrowMorning.setDate(tomorrowMorning.getDate() + 1);
    tomorrowMorning.setHours(9, 30, 0, 0);
    await vault.command('create_appointment', { new: { title: 'C&P exam', scheduledAt: tomorrowMorning.toISOString() } });
    await vault.command('create_deadline', { new: { title: 'Evidence to VA', dueDate: localDay(-2), kind: 'due' } });
    await vault.command('create_deadline', { new: { title: 'Form 21-4142', dueDate: localDay(5), kind: 'due' } });
    await vault.command('create_symptom_entry', { new: { entryDate: localDay(0), description: 'Knee pain', severity: 5 } });
    // An entry from an earlier month does not count for the badge.
    await vault.command('create_symptom_entry', { new: { entryDate: '2020-01-15', description: 'Old entry' } });
  });

  after(async () => {
    await vault?.stop();
  });

  const openFrame = () => vault.openPage();

  test('Ctrl+K opens the palette; it runs actions and finds documents', async () => {
    const page = await openFrame();
    const palette = page.getByTestId('palette');

    await page.keyboard.press('Control+Alt+K');
    assert.equal(await palette.count(), 0, 'Ctrl+Alt+K is not the palette');

    await page.keyboard.press('Control+K');
    const field = page.getByRole('combobox', { name: 'Go to a section, or search your documents' });
    await field.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('role')), 'combobox', 'the field has focus');

    await field.fill('diary');
    await palette.getByRole('option', { name: 'Symptom Journal' }).waitFor();
    assert.equal(await palette.getByRole('option').count(), 1);
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Symptom Journal' }).waitFor();
    assert.equal(await palette.count(), 0, 'running an action closes the palette');
    await page.getByRole('button', { name: 'Close panel' }).click();
    await page.getByRole('dialog', { name: 'Symptom Journal' }).waitFor({ state: 'detached' });

    await page.keyboard.press('Control+K');
    await field.fill('knee');
    const hit = palette.getByRole('option', { name: /Knee MRI report/ });
    await hit.waitFor();
    assert.match(await hit.textContent(), /VA Medical Records · May 2, 2024/);
    await palette.getByText('1 result.').waitFor();

    await field.fill('no such thing');
    await palette.getByText('Nothing matches “no such thing”.').waitFor();
    await page.keyboard.press('Escape');
    await palette.waitFor({ state: 'detached' });

    // A second press of the shortcut closes it again.
    await page.keyboard.press('Control+K');
    await palette.waitFor();
    await page.keyboard.press('Control+K');
    await palette.waitFor({ state: 'detached' });
    await page.close();
  });

  test('the header and the reminder strip follow the vault; panels close from the dimmed page', async () => {
    const page = await openFrame();
    const badge = page.getByTestId('journal-badge');
    assert.equal(await badge.getAttribute('title'), '1 journal entry this month');
    assert.ok(await page.getByRole('button', { name: 'Symptom Journal (1 journal entry this month)', exact: true }).isVisible());
    const strip = page.getByTestId('reminders');
    assert.equal(
      await strip.getByRole('button', { name: /^Coming up:/ }).textContent(),
      'Coming up: C&P exam tomorrow · Evidence to VA overdue (+1 more)',
    );

    await strip.getByRole('button', { name: /^Coming up:/ }).click();
    const panel = page.getByRole('dialog', { name: 'Appointments' });
    await panel.waitFor();
    // A click on the dimmed page, left of the panel, closes it.
    await page.mouse.click(40, 400);
    await panel.waitFor({ state: 'detached' });

    await strip.getByRole('button', { name: 'Dismiss until next unlock' }).click();
    await strip.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Lock' }).click();
    await unlockWith(page, PASSWORD);
    await waitForPhase(page, 'unlocked');
    await page.getByTestId('reminders').waitFor();
    await page.close();
  });

  test('files picked, dropped or handed over join one import queue, each once; closing the dialog drops the rest', async () => {
    const page = await openFrame();
    const dialog = page.getByTestId('import-dialog');
    const heading = dialog.getByRole('heading');
    vault.dialogs.open(['/home/v/dd214.pdf', '/home/v/letter.png']);
    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Go to a section, or search your documents' }).fill('upload');
    await page.keyboard.press('Enter');
    await page.getByTestId('palette').waitFor({ state: 'detached' });
    await heading.filter({ hasText: 'Import file 1 of 2' }).waitFor();
    assert.deepEqual(vault.dialogs.asked[0].args, { title: 'Import documents', multiple: true, directory: false });
    await dialog.getByText('dd214.pdf', { exact: true }).waitFor();

    // Dropped while the dialog is open: the file on screen again, and one new file.
    await page.evaluate(() => window.__quillbrookEvent('drop://files', { paths: ['/home/v/dd214.pdf', '/home/v/nexus.jpg'] }));
    await heading.filter({ hasText: 'Import file 1 of 3' }).waitFor();
    await dialog.getByRole('button', { name: 'Skip this file' }).click();
    await heading.filter({ hasText: 'Import file 2 of 3' }).waitFor();
    await dialog.getByText('letter.png', { exact: true }).waitFor();
    await page.evaluate(() => window.__quillbrookEvent('drop://files', { paths: ['/home/v/dd214.pdf'] }));
    await page.waitForTimeout(200);
    assert.equal(await heading.textContent(), 'Import file 2 of 3');

    // Cancel and Escape ask before the files still waiting are dropped.
    const stop = page.getByTestId('stop-importing');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await stop.getByText('2 files have not been imported.').waitFor();
    await stop.getByRole('button', { name: 'Stop importing' }).click();
    await dialog.waitFor({ state: 'detached' });
    vault.dialogs.open(['/home/v/letter.png']);
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Import files' }).click();
    await heading.filter({ hasText: 'Import document' }).waitFor();
    await page.keyboard.press('Escape');
    await stop.getByText('1 file has not been imported.').waitFor();
    await stop.getByRole('button', { name: 'Stop importing' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.close();
  });

  test('the welcome guide, once closed, stays closed for this vault', async () => {
    const page = await openFrame();
    const guide = page.getByTestId('welcome-guide');
    // The vault holds a document, so the guide only shows when asked for.
    assert.equal(await guide.count(), 0);
    await page.getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('button', { name: 'Show welcome guide' }).click();
    await guide.waitFor();
    await guide.getByRole('button', { name: 'Got it' }).click();
    await guide.waitFor({ state: 'detached' });
    const dataDir = (await command(server, 'app_status')).body.dataDir;
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), `corvane.welcomeDismissed:${dataDir}`), '1');
    await page.close();
  });

  test('help: the mail carries the version; when no mail program opens, the address is shown', async () => {
    const page = await openFrame();
    const opened = [];
    await page.route('**/api/host/open_url', async (route) => {
      opened.push(route.request().postDataJSON().url);
      await route.fulfill({ status: 400, contentType: 'text/plain', body: 'xdg-open: no mail program' });
    });
    await page.getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('button', { name: 'Get help' }).click();
    const help = page.getByRole('dialog', { name: 'Get help' });
    await help.getByRole('button', { name: 'Email support' }).click();
    await help.getByText("Couldn't open your email app. Write to the address below instead.").waitFor();
    assert.match(await help.getByLabel('Or write to:').inputValue(), /^[^@\s]+@[^@\s]+$/);

    const mail = new URL(opened[0]);
    const reply = await request(server, {
      path: '/api/host/app_version',
      headers: { 'X-Quillbrook-Secret': server.secret, 'Content-Type': 'application/json' },
      body: '{}',
    });
    const version = JSON.parse(reply.body);
    assert.equal(mail.protocol, 'mailto:');
    assert.equal(mail.searchParams.get('subject'), `Quillbrook help (v${version})`);
    assert.match(mail.searchParams.get('body'), /^What happened:\n[\s\S]*What I expected:\n[\s\S]*\n--\nQuillbrook \S+ · Mozilla/);
    await help.getByRole('button', { name: 'Close' }).click();
    await help.waitFor({ state: 'detached' });
    await page.close();
  });

  test('theme and text size stay chosen across a reload', async () => {
    const page = await openFrame();
    await page.getByRole('button', { name: 'Settings' }).click();
    const settings = page.getByRole('dialog', { name: 'Settings' });
    await settings.getByRole('radio', { name: 'Dark' }).check();
    await settings.getByRole('button', { name: 'Large 125%' }).click();
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), true);

    await page.reload();
    await waitForPhase(page, 'unlocked');
    const shown = await page.evaluate(() => ({
      dark: document.documentElement.classList.contains('dark'),
      zoom: document.documentElement.style.zoom,
      theme: localStorage.getItem('corvane.theme'),
      size: localStorage.getItem('corvane.zoom'),
    }));
    assert.deepEqual(shown, { dark: true, zoom: '1.25', theme: 'dark', size: '125' });

    await page.getByRole('button', { name: 'Settings' }).click();
    assert.equal(await page.getByRole('button', { name: 'Large 125%' }).getAttribute('aria-pressed'), 'true');
    await page.getByRole('radio', { name: 'System' }).check();
    await page.getByRole('button', { name: 'Normal 100%' }).click();
    await page.close();
  });

  test('with auto-lock at one minute, a minute without input locks the vault', async () => {
    assert.equal((await command(server, 'set_auto_lock_minutes', { minutes: 1 })).status, 200);
    const page = await browser.newPage();
    await page.clock.install();
    await page.goto(server.url);
    await waitForPhase(page, 'unlocked');
    // Time stands still between steps, so the page's own work (the notice
    // before the lock among it) never eats into the margins below. The pause
    // is set a second ahead: a busy machine can take longer than a moment to
    // get from reading the page's time to pausing it.
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
    await page.mouse.move(100, 100);

    await page.clock.runFor(59_000);
    await page.mouse.move(200, 200);
    await page.clock.runFor(59_000);
    assert.equal(await page.getByTestId('phase-unlocked').count(), 1, 'input restarted the wait');

    await page.clock.runFor(2_000);
    await waitForPhase(page, 'locked');
    assert.equal(await backEndUnlocked(server, false), true, 'the back end was locked too');
    await page.close();
  });

  test('with auto-lock off, the vault stays open', async () => {
    assert.equal((await command(server, 'unlock', { password: PASSWORD })).status, 200);
    assert.equal((await command(server, 'set_auto_lock_minutes', { minutes: 0 })).status, 200);
    const page = await browser.newPage();
    await page.clock.install();
    await page.goto(server.url);
    await waitForPhase(page, 'unlocked');
    await page.clock.runFor(3 * 60 * 60_000);
    assert.equal(await page.getByTestId('phase-unlocked').count(), 1);
    assert.equal((await command(server, 'app_status')).body.unlocked, true);
    await page.close();
  });
});
