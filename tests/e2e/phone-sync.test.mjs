// Phone sync from the Settings panel against the phone simulator: the test
// reads the QR code off the screen as a phone camera would, compares the
// six-digit codes, syncs and finds the phone's document; and a pairing that
// is cancelled or fails leaves no port open and can start again.

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { startWithVault } from './harness.mjs';
import { samplePng } from './samples.mjs';
import { screenshot } from './steps.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const PHONE_SIM = path.join(repo, 'web', 'tests', 'phone', 'phone-sim.mjs');
const AT = '2026-03-01T09:00:00.000Z';
const PHONE_FILE = `blobs/${'e'.repeat(32)}.vdb`;

/** What the phone holds: one scanned document with its picture. */
function phoneData() {
  const png = samplePng(48, [200, 40, 40]);
  const document = {
    sync_uid: 'a1'.repeat(16), // 32 lower-case hex digits, as every sync id
    updated_at: AT,
    title: 'Knee brace receipt (from phone)',
    category: 'Other',
    added_at: AT,
    file_blob_path: PHONE_FILE,
    original_filename: 'receipt.png',
    mime_type: 'image/png',
    file_size: png.length,
  };
  return { tables: { documents: [document] }, files: { [PHONE_FILE]: png.toString('base64') } };
}

/** The pairing offer inside the QR code on screen, read from a screenshot of it. */
async function readQr(qr, dir) {
  const file = path.join(dir, `qr-${Date.now()}.png`);
  await qr.screenshot({ path: file });
  const { stdout } = await promisify(execFile)('zbarimg', ['--raw', '-q', file]);
  return JSON.parse(stdout.trim());
}

/** Starts the simulated phone on an offer; `next(event)` resolves with its next line of that event. */
async function startPhone(dir, offer, data, extra = []) {
  const offerFile = path.join(dir, 'offer.json');
  const dataFile = path.join(dir, 'phone.json');
  await writeFile(offerFile, JSON.stringify(offer));
  await writeFile(dataFile, JSON.stringify(data));
  const child = spawn(process.execPath, [PHONE_SIM, '--offer-file', offerFile, '--data', dataFile, ...extra], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = [];
  const waiting = [];
  createInterface({ input: child.stdout }).on('line', (line) => {
    lines.push(JSON.parse(line));
    for (const wake of waiting.splice(0)) wake();
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  return {
    child,
    exited,
    async next(event, timeoutMs = 30_000) {
      const until = Date.now() + timeoutMs;
      for (;;) {
        const line = lines.find((l) => l.event === event || l.event === 'error');
        if (line) {
          if (line.event === 'error' && event !== 'error') throw new Error(`phone failed: ${line.message}`);
          return line;
        }
        if (Date.now() > until) throw new Error(`phone never said ${event}: ${JSON.stringify(lines)}`);
        await new Promise((resolve) => {
          waiting.push(resolve);
          setTimeout(resolve, 200);
        });
      }
    },
  };
}

/** Resolves once a connection to the port is refused (the listener stops within a moment). */
async function portClosed(host, port, timeoutMs = 5000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const refused = await new Promise((resolve) => {
      const socket = net.connect({ host, port });
      socket.once('connect', () => {
        socket.destroy();
        resolve(false);
      });
      socket.once('error', (error) => resolve(error.code === 'ECONNREFUSED'));
    });
    if (refused) return;
    if (Date.now() > until) throw new Error(`port ${port} still accepts connections`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

describe('phone sync', () => {
  let vault;
  let page;
  let work;

  before(async () => {
    vault = await startWithVault();
    page = vault.page;
    work = await mkdtemp(path.join(tmpdir(), 'quillbrook-phone-'));
  });

  after(async () => {
    await vault?.stop();
    if (work) await rm(work, { recursive: true, force: true });
  });

  const section = () => page.getByTestId('phone-sync');

  async function openFromPalette() {
    await page.keyboard.press('Control+k');
    await page.getByRole('combobox', { name: 'Go to a section, or search your documents' }).fill('qr');
    await page.getByRole('option', { name: /Sync with phone/ }).click();
    await section().waitFor();
  }

  async function closePanel() {
    await page.getByRole('button', { name: 'Close panel' }).click();
    await page.getByTestId('panel-settings').waitFor({ state: 'detached' });
  }

  test('pairs by the QR code on screen, compares the codes, syncs and shows the phone document', async () => {
    await openFromPalette();
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'settings-phone');

    await section().getByRole('button', { name: 'Pair a phone' }).click();
    const qr = section().getByTestId('phone-qr');
    await qr.waitFor();
    const box = await qr.boundingBox();
    assert.ok(box.width >= 240 && box.height >= 240, `QR code is ${box.width}×${box.height}`);
    const offer = await readQr(qr, work);
    assert.equal(offer.v, 1);
    assert.match(offer.pk_hex, /^[0-9a-f]{64}$/);
    assert.equal(await section().getByTestId('phone-address').textContent(), `Address ${offer.host}, port ${offer.port}`);
    await screenshot(page, 'phone-sync-offer');

    const phone = await startPhone(work, offer, phoneData());
    const { code } = await phone.next('sas');
    await section().getByTestId('phone-code').waitFor();
    assert.equal(await section().getByTestId('phone-code').textContent(), code);
    await section().getByText('Does your phone show the same code?').waitFor();
    await screenshot(page, 'phone-sync-code');

    await section().getByRole('button', { name: 'Yes, sync now' }).click();
    const outcome = section().getByTestId('phone-outcome');
    await outcome.waitFor();
    assert.equal(
      await outcome.textContent(),
      'Sync finished. From your phone: 1 record added, 0 records updated, 0 records removed.',
    );
    await phone.next('done');
    await screenshot(page, 'phone-sync-done');

    // The list shows the phone's document without a reload, and its picture opens.
    await closePanel();
    const row = page.getByTestId('document-row').filter({ hasText: 'Knee brace receipt (from phone)' });
    await row.waitFor();
    await row.click();
    await page.getByTestId('drawer').getByRole('img', { name: 'Preview of Knee brace receipt (from phone)' }).waitFor();
    const size = await page
      .getByTestId('drawer')
      .locator('img.preview-image')
      .evaluate((img) => (img.complete ? img.naturalWidth : 0));
    assert.equal(size, 48);
    await page.keyboard.press('Escape');
  });

  for (const [how, leave] of [
    ['"Cancel"', () => section().getByRole('button', { name: 'Cancel' }).click()],
    ['closing the panel', () => closePanel()],
  ]) {
    test(`${how} while waiting for the phone closes the port`, async () => {
      await openFromPalette();
      await section().getByRole('button', { name: 'Pair a phone' }).click();
      const offer = await readQr(section().getByTestId('phone-qr'), work);
      await leave();
      await portClosed(offer.host, offer.port);
      if (how === '"Cancel"') await section().getByRole('button', { name: 'Pair a phone' }).waitFor();
      if (await page.getByTestId('panel-settings').count()) await closePanel();
    });
  }

  test('a phone that fails the handshake shows the error, and "Try again" makes a new offer', async () => {
    await openFromPalette();
    await section().getByRole('button', { name: 'Pair a phone' }).click();
    const offer = await readQr(section().getByTestId('phone-qr'), work);
    const phone = await startPhone(work, offer, {}, ['--garbage']);
    await phone.exited;
    assert.equal(await section().getByTestId('phone-error').textContent({ timeout: 15_000 }), 'handshake');
    await screenshot(page, 'phone-sync-error');

    await section().getByRole('button', { name: 'Try again' }).click();
    const again = await readQr(section().getByTestId('phone-qr'), work);
    assert.notEqual(again.port, offer.port);
    assert.equal(again.pk_hex, offer.pk_hex);
    await closePanel();
    await portClosed(again.host, again.port);
  });
});
