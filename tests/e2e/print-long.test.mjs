// Long journal entries in the journal PDF: an entry taller than a page is
// cut between its lines and continues over the next pages, whether it comes
// first or after others, and every word of it is printed exactly once.
//
// Needs an X display: without one the harness starts its own Xvfb.

import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pdfPageTexts, startWithVault } from './harness.mjs';
import { waitForPhase } from './steps.mjs';

const FOOTER = /Symptom Journal · Generated \d{4} \w{3} \d{1,2}/;

/** `count` numbered words, `perLine` to a line: "w0001 w0002 …". */
function words(prefix, count, perLine) {
  const lines = [];
  for (let n = 1; n <= count; n += perLine) {
    const line = [];
    for (let k = n; k < n + perLine && k <= count; k += 1) line.push(`${prefix}${String(k).padStart(4, '0')}`);
    lines.push(line.join(' '));
  }
  return lines.join('\n');
}

const occurrences = (text, word) => text.split(new RegExp(`\\b${word}\\b`)).length - 1;

describe('long journal entries in the journal PDF', { timeout: 600_000 }, () => {
  let vault;
  let work;
  let page;

  before(async () => {
    work = await mkdtemp(path.join(tmpdir(), 'quillbrook-long-'));
    vault = await startWithVault({ display: true, open: false });
    page = await vault.browser.newPage();
    await page.goto(vault.server.url);
    await waitForPhase(page, 'unlocked');
  });

  after(async () => {
    await vault?.stop();
    if (work) await rm(work, { recursive: true, force: true });
  });

  /** Replaces the journal with `entries` (descriptions, oldest first) and prints it; answers the page texts. */
  async function printJournal(name, descriptions) {
    for (const entry of await vault.command('list_symptom_entries', { filter: {} })) {
      await vault.command('delete_symptom_entry', { id: entry.id });
    }
    let day = 1;
    for (const description of descriptions) {
      await vault.command('create_symptom_entry', {
        new: { entryDate: `2025-03-${String(day).padStart(2, '0')}`, condition: 'Back pain', description },
      });
      day += 1;
    }
    const file = path.join(work, `${name}.pdf`);
    await page.reload();
    await waitForPhase(page, 'unlocked');
    await page.getByRole('button', { name: /^Symptom Journal/ }).click();
    const panel = page.getByRole('dialog', { name: 'Symptom Journal' });
    await panel.getByRole('button', { name: 'Export to PDF…' }).click();
    const dialog = page.getByRole('dialog', { name: 'Export journal to PDF' });
    await dialog.getByLabel('Name on cover page').fill('');
    vault.dialogs.save(file);
    await dialog.getByRole('button', { name: 'Choose location & save' }).click();
    await Promise.race([
      panel.getByText(`Saved PDF to ${file}`).waitFor({ timeout: 300_000 }),
      panel.getByRole('alert').waitFor({ timeout: 300_000 }).then(async () => assert.fail(await panel.getByRole('alert').textContent())),
    ]);
    await page.getByRole('button', { name: 'Close panel' }).click();
    const texts = await pdfPageTexts(file);
    texts.forEach((text, i) => assert.match(text, FOOTER, `footer on page ${i + 1}`));
    return texts;
  }

  test('a 1,000-word entry printed first, and again after a short one, is printed whole', async () => {
    const long = words('w', 1000, 12);
    for (const [name, entries] of [
      ['first', [long, 'AFTERMARK closing entry.']],
      ['second', ['BEFOREMARK short entry.', long, 'AFTERMARK closing entry.']],
    ]) {
      const texts = await printJournal(name, entries);
      const body = texts.slice(1).join('\n');
      for (let n = 1; n <= 1000; n += 1) {
        const word = `w${String(n).padStart(4, '0')}`;
        assert.equal(occurrences(body, word), 1, `${name}: ${word} printed once`);
      }
      assert.equal(occurrences(body, 'AFTERMARK'), 1, name);
      assert.ok(texts.length >= 4, `${name}: the entry spans pages (${texts.length} pages)`);
    }
  });

  test('a 2,500-line entry is printed line by line over as many pages as it needs', async () => {
    const texts = await printJournal('lines', [words('L', 2500, 1), 'AFTERMARK closing entry.']);
    const body = texts.slice(1).join('\n');
    for (let n = 1; n <= 2500; n += 1) {
      const line = `L${String(n).padStart(4, '0')}`;
      assert.equal(occurrences(body, line), 1, `${line} printed once`);
    }
    assert.equal(occurrences(body, 'AFTERMARK'), 1);
    // One line each: about forty to a page.
    assert.ok(texts.length > 2500 / 60, `${texts.length} pages`);
  });
});
