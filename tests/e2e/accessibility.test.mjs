// An accessibility scan (axe-core) of setup, unlock and the main frame in
// both themes, with screenshots of each for people to look at.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, test } from 'node:test';
import { command, startWithVault } from './harness.mjs';
import { PASSWORD, screenshot, waitForPhase } from './steps.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const axePath = createRequire(path.join(repo, 'web', 'package.json')).resolve('axe-core/axe.min.js');

/**
 * Runs axe in the page and returns every violation, whatever its impact. The
 * script is evaluated through the debugging protocol, which the page's
 * security policy (script-src 'self') does not stop.
 */
async function violations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(await readFile(axePath, 'utf8'));
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, targets: v.nodes.map((n) => n.target.join(' ')) }));
  });
  return violations;
}

function localDateTime(daysAhead, hour) {
  const date = new Date();
  date.setDate(date.getDate() + daysAhead);
  date.setHours(hour, 0, 0, 0);
  return date;
}

function localDateKey(daysAhead) {
  const date = localDateTime(daysAhead, 12);
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

describe('accessibility of the shell', () => {
  for (const theme of ['light', 'dark']) {
    test(`setup, unlock and the main frame in the ${theme} theme`, async (t) => {
      const { server, browser, stop } = await startWithVault({ setup: false, open: false });
      t.after(stop);
      const page = await browser.newPage();
      await page.setViewportSize({ width: 1100, height: 780 });
      // The stored theme is "system", so the system's preference decides. Without
      // motion, so the scan never catches a panel half-way through sliding in.
      await page.emulateMedia({ colorScheme: theme, reducedMotion: 'reduce' });
      await page.goto(server.url);

      await waitForPhase(page, 'setup');
      await page.getByLabel('Create a master password').fill('abcd1234');
      await page.getByLabel('Confirm master password').fill('abcd12');
      await page.getByLabel('Confirm master password').blur();
      assert.deepEqual(await violations(page), [], 'setup');
      await screenshot(page, `setup-${theme}`);

      assert.equal((await command(server, 'setup', { password: PASSWORD })).status, 200);
      // Something for the reminder strip and the journal badge to show.
      await command(server, 'create_appointment', {
        new: { title: 'C&P exam (knee)', scheduledAt: localDateTime(1, 10).toISOString(), location: 'VA Medical Center' },
      });
      await command(server, 'create_deadline', {
        new: { title: 'Evidence due to VA', dueDate: localDateKey(3), kind: 'due' },
      });
      await command(server, 'create_symptom_entry', {
        new: { entryDate: localDateKey(0), description: 'Knee pain on stairs', severity: 6 },
      });
      await command(server, 'lock');
      await page.reload();
      await waitForPhase(page, 'locked');
      await page.getByLabel('Master password', { exact: true }).fill('wrong password');
      await page.locator('form button[type="submit"]').click();
      await page.getByTestId('unlock-error').waitFor();
      assert.deepEqual(await violations(page), [], 'unlock');
      await screenshot(page, `unlock-${theme}`);

      await page.getByLabel('Master password', { exact: true }).fill(PASSWORD);
      await page.locator('form button[type="submit"]').click();
      await waitForPhase(page, 'unlocked');
      await page.getByTestId('welcome-guide').waitFor();
      await page.getByTestId('reminders').waitFor();
      assert.deepEqual(await violations(page), [], 'main frame');
      await screenshot(page, `main-${theme}`);

      // A document, for the list, the notices and the drawer.
      await command(server, 'create_document', { new: { title: 'Rating decision', category: 'VA Decision Letters', docDate: '2024-06-03' } });
      await page.reload();
      await page.getByTestId('document-row').first().waitFor();
      assert.deepEqual(await violations(page), [], 'main frame with a document');

      await page.keyboard.press('Control+K');
      await page.getByTestId('palette').waitFor();
      await page.keyboard.type('s');
      await page.getByText(/\d+ results?\./).waitFor();
      assert.deepEqual(await violations(page), [], 'command palette');
      await screenshot(page, `palette-${theme}`);
      await page.keyboard.press('Escape');

      await page.getByRole('button', { name: 'Settings' }).click();
      await page.getByRole('dialog', { name: 'Settings' }).waitFor();
      assert.deepEqual(await violations(page), [], 'settings panel');
      await screenshot(page, `settings-${theme}`);
      await page.getByRole('button', { name: 'Close panel' }).click();

      // The other main screens: each side panel, the export dialog, a document's drawer.
      const header = page.getByRole('navigation', { name: 'Main' });
      for (const [button, name] of [
        ['Symptom Journal', 'Symptom Journal'],
        ['Benefits & conditions', 'Benefits & conditions'],
        ['Export files', 'Export files'],
      ]) {
        await header.getByRole('button', { name: button }).click();
        await page.getByRole('dialog', { name }).waitFor();
        assert.deepEqual(await violations(page), [], name);
        await page.keyboard.press('Escape');
        await page.getByRole('dialog', { name }).waitFor({ state: 'detached' });
      }
      await page.getByTestId('reminders').getByRole('button', { name: /^Coming up/ }).click();
      await page.getByRole('dialog', { name: 'Appointments' }).waitFor();
      assert.deepEqual(await violations(page), [], 'appointments');
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: 'Appointments' }).waitFor({ state: 'detached' });
      await page.getByTestId('document-row').first().locator('.doc-title').click();
      await page.getByRole('button', { name: 'Close details' }).waitFor();
      assert.deepEqual(await violations(page), [], 'document drawer');
      await page.close();
    });
  }
});
