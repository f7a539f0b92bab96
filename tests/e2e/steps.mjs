// Steps through the interface that several browser tests share.

import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { command, PASSWORD } from './harness.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
/** Screenshots for people to look at; not compared by any test. */
export const ARTIFACTS = path.join(repo, 'build', 'test-artifacts');

export { PASSWORD };

export async function screenshot(page, name) {
  await mkdir(ARTIFACTS, { recursive: true });
  await page.screenshot({ path: path.join(ARTIFACTS, `${name}.png`), fullPage: true });
}

/** Fills and sends the setup form with a password that is good enough. */
export async function createVault(page, password = PASSWORD) {
  await page.getByLabel('Create a master password').fill(password);
  await page.getByLabel('Confirm master password').fill(password);
  await page.getByRole('checkbox', { name: /I understand my master password/ }).check();
  await page.getByRole('button', { name: 'Create encrypted vault' }).click();
}

/** The submit button of the unlock form, whatever it reads at the moment. */
export function unlockButton(page) {
  return page.locator('form button[type="submit"]');
}

export async function unlockWith(page, password) {
  await page.getByLabel('Master password', { exact: true }).fill(password);
  await unlockButton(page).click();
}

/** Waits (on the back end's answers, not on time) until the vault reports `unlocked`. */
export async function backEndUnlocked(server, unlocked, { tries = 100 } = {}) {
  for (let i = 0; i < tries; i += 1) {
    const status = await command(server, 'app_status');
    if (status.body.unlocked === unlocked) return true;
    await new Promise((resolve) => setImmediate(resolve));
  }
  return false;
}

/**
 * Waits for one phase's screen. On a timeout the message says which screen
 * and which error box showed instead.
 */
export async function waitForPhase(page, name, { timeout = 15_000 } = {}) {
  try {
    await page.getByTestId(`phase-${name}`).waitFor({ timeout });
  } catch (error) {
    const shown = await page.locator('[data-testid^="phase-"]').getAttribute('data-testid').catch(() => null);
    const problem = await page.getByRole('alert').allTextContents().catch(() => []);
    throw new Error(`expected phase ${name}, saw ${shown} ${JSON.stringify(problem)}: ${error.message}`);
  }
}
