// Making documents searchable on a real vault: documents without text are
// offered by the strip, their pages are drawn by pdf.js and read by the back
// end's text recognition, and each is then found by a word only its page
// holds, in the header search and in the palette.

import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startWithVault } from './harness.mjs';
import { sampleFile } from './samples.mjs';
import { screenshot } from './steps.mjs';

/** Large plain type, which the recogniser reads reliably. */
const PAGE_HTML = (word) =>
  `<body style="margin:60px;background:#fff;color:#000;font:64px/1.4 sans-serif"><p>Reference ${word}</p></body>`;

// Reading two pages at 2400 pixels takes a few seconds; allow for a slow machine.
const READ_TIMEOUT = 120_000;

describe('text search', () => {
  let vault;
  let files;
  const ids = {};

  before(async () => {
    vault = await startWithVault({ open: false });
    files = await mkdtemp(path.join(tmpdir(), 'quillbrook-text-'));
    // A PDF with a text layer and a picture of text, both made by the browser itself.
    const maker = await vault.browser.newPage();
    await maker.setContent(PAGE_HTML('lighthouse'));
    const pdf = await maker.pdf({ format: 'Letter' });
    await maker.setViewportSize({ width: 900, height: 300 });
    await maker.setContent(PAGE_HTML('marmalade'));
    const png = await maker.screenshot();
    await maker.close();
    for (const [title, name, bytes] of [
      ['Scanned letter', 'letter.pdf', pdf],
      ['Phone photo', 'photo.png', png],
    ]) {
      const srcPath = await sampleFile(files, name, bytes);
      const created = await vault.command('import_document', {
        srcPath,
        new: { title, category: 'Other', extraCategories: [], tags: [] },
      });
      ids[title] = created.id;
    }
  });

  after(async () => {
    await vault?.stop();
    if (files) await rm(files, { recursive: true, force: true });
  });

  test('the strip makes both documents searchable, and each is found by its page text in the header and the palette', async () => {
    const page = await vault.openPage();
    const strip = page.getByTestId('make-searchable');
    await strip.getByText("2 documents aren't text-searchable yet.").waitFor();
    assert.match(
      await strip.getAttribute('title'),
      /^Reads each page with this computer's own text recognition\. Nothing leaves this computer\.$/,
    );
    await screenshot(page, 'make-searchable-offer');
    await strip.getByRole('button', { name: 'Make searchable' }).click();
    await page.getByText(/^Making documents searchable… [12]\/2 · /).waitFor();
    await page
      .getByTestId('make-searchable-done')
      .getByText('Done. 2 documents are now searchable.')
      .waitFor({ timeout: READ_TIMEOUT });
    assert.deepEqual(await vault.command('get_document_text', { id: ids['Phone photo'] }).then((pages) => pages.length), 1);

    // Header search: only the PDF's page holds this word.
    const field = page.getByRole('combobox', { name: 'Search documents' });
    await field.fill('lighthouse');
    const results = page.getByTestId('header-search-results');
    await results.getByRole('option', { name: /Scanned letter/ }).waitFor();
    assert.equal(await results.getByRole('option').count(), 1);
    await screenshot(page, 'header-search-hit');
    await field.press('ArrowDown');
    await field.press('Enter');
    const drawer = page.getByTestId('drawer');
    await drawer.getByTestId('text-status').getByText('Searchable text: 1 page').waitFor();
    await drawer.getByRole('button', { name: 'Re-extract' }).waitFor();
    await screenshot(page, 'drawer-text-line');
    await drawer.getByRole('button', { name: 'Close details' }).click();

    // The list card follows the header search text.
    await page.getByTestId('document-row').filter({ hasText: 'Scanned letter' }).waitFor();
    assert.equal(await page.getByTestId('document-row').count(), 1);

    // The palette: only the photo's page holds this word.
    await field.fill('');
    await page.keyboard.press('Control+k');
    const palette = page.getByTestId('palette');
    await palette.getByRole('combobox').fill('marmalade');
    await palette.getByRole('group', { name: 'Documents' }).getByRole('option', { name: /Phone photo/ }).waitFor();
    assert.equal(await palette.getByRole('group', { name: 'Documents' }).getByRole('option').count(), 1);
    await page.keyboard.press('Escape');
    await page.close();
  });

  test('a file imported through the dialog is read in the background and then found by its page text', async () => {
    const page = await vault.openPage();
    const maker = await vault.browser.newPage();
    await maker.setViewportSize({ width: 900, height: 300 });
    await maker.setContent(PAGE_HTML('pinecone'));
    const srcPath = await sampleFile(files, 'receipt.png', await maker.screenshot());
    await maker.close();

    vault.dialogs.open([srcPath]);
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Import files' }).click();
    const dialog = page.getByTestId('import-dialog');
    await dialog.getByRole('button', { name: 'Import', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
    const [imported] = await vault.command('list_documents', { filter: { search: 'receipt' } });
    assert.ok(imported, 'the file was imported');

    // No one asks for it: the import itself queued the reading.
    const deadline = Date.now() + READ_TIMEOUT;
    while (!(await vault.command('document_text_status', { id: imported.id })).attempted) {
      assert.ok(Date.now() < deadline, 'the imported file was never read');
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    const field = page.getByRole('combobox', { name: 'Search documents' });
    await field.fill('pinecone');
    await page.getByTestId('header-search-results').getByRole('option', { name: /receipt/ }).waitFor();
    await page.close();
  });

  test('with nothing to find the header search says so', async () => {
    const page = await vault.openPage();
    const field = page.getByRole('combobox', { name: 'Search documents' });
    await field.fill('zzqx');
    await page.getByTestId('header-search-results').getByText('No documents match “zzqx”.').waitFor();
    await page.close();
  });
});
