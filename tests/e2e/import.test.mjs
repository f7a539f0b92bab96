// Importing through the dialog on a real vault: files picked in the host's
// file dialog, the suggestion read from each first page by the back end's
// text recognition, and what ends up stored.

import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startWithVault } from './harness.mjs';
import { ARTIFACTS, screenshot } from './steps.mjs';

/** Waits until the background extraction has stored text for the document. */
async function searchable(vault, id) {
  for (let tries = 0; tries < 300; tries += 1) {
    const status = await vault.command('document_text_status', { id });
    if (status.attempted) return status.pages;
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
  throw new Error(`document ${id} was never read`);
}

/** The header search for a word offers the one document titled so, and nothing else. */
async function findsOnly(page, word, title) {
  await page.getByRole('combobox', { name: 'Search documents' }).fill(word);
  const hits = page.getByTestId('header-search-results').getByRole('option');
  await hits.filter({ hasText: title }).waitFor();
  assert.equal(await hits.count(), 1);
}

/** Escape asks before the files still waiting are dropped. */
async function stopImporting(page) {
  await page.keyboard.press('Escape');
  await page.getByTestId('stop-importing').getByRole('button', { name: 'Stop importing' }).click();
  await page.getByTestId('import-dialog').waitFor({ state: 'detached' });
}

const PRINT = 'font-family: sans-serif; margin: 40px; color: #000; background: #fff';

/** A letter with a text layer, printed by Chromium. */
async function letterPdf(browser) {
  const page = await browser.newPage();
  await page.setContent(`<body style="${PRINT}">
    <h1 style="font-size: 44px">RATING DECISION</h1>
    <p style="font-size: 32px">June 3, 2019</p>
    <p style="font-size: 24px">Service connection for tinnitus is granted.</p></body>`);
  const bytes = await page.pdf({ format: 'Letter' });
  await page.close();
  return bytes;
}

/** A picture of a statement: rendered text, no text layer. */
async function statementPng(browser) {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 900, height: 420 });
  await page.setContent(`<body style="${PRINT}">
    <h1 style="font-size: 44px">BUDDY STATEMENT</h1>
    <p style="font-size: 32px">Sept. 5, 2020</p>
    <p style="font-size: 32px">We served at Camp Lejeune.</p></body>`);
  const bytes = await page.screenshot({ type: 'png' });
  await page.close();
  return bytes;
}

describe('importing documents', () => {
  let vault;
  let files;
  let pdfPath;
  let pngPath;

  before(async () => {
    vault = await startWithVault({ open: false });
    files = await mkdtemp(path.join(tmpdir(), 'quillbrook-import-'));
    pdfPath = path.join(files, 'va letter.pdf');
    pngPath = path.join(files, 'buddy.png');
    await writeFile(pdfPath, await letterPdf(vault.browser));
    await writeFile(pngPath, await statementPng(vault.browser));
  });

  after(async () => {
    await vault?.stop();
    if (files) await rm(files, { recursive: true, force: true });
  });

  test('two files through the dialog: the suggestion is read, used where asked, and everything is stored', async () => {
    const page = await vault.openPage();
    const dialog = page.getByTestId('import-dialog');
    const suggestion = dialog.locator('.import-suggestion');
    vault.dialogs.open([pdfPath, pngPath]);
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Import files' }).click();

    await dialog.getByRole('heading', { name: 'Import file 1 of 2' }).waitFor();
    await dialog.getByText('va letter.pdf', { exact: true }).waitFor();
    assert.equal(await dialog.getByLabel('Title').inputValue(), 'va letter');
    assert.equal(await dialog.getByRole('button', { name: 'Other' }).getAttribute('aria-pressed'), 'true');
    await suggestion.waitFor({ timeout: 60_000 });
    assert.equal(await suggestion.locator('p').textContent(), 'This looks like VA Decision Letters, dated Jun 3, 2019');
    await screenshot(page, 'import-dialog-suggestion');
    await suggestion.getByRole('button', { name: 'Use' }).click();
    await suggestion.waitFor({ state: 'detached' });
    assert.equal(await dialog.getByLabel('Date on document').inputValue(), '2019-06-03');
    assert.equal(await dialog.getByRole('button', { name: '✓ VA Decision Letters' }).getAttribute('aria-pressed'), 'true');
    await dialog.getByRole('button', { name: 'Claim Correspondence' }).click();
    await dialog.getByLabel('Tags').fill('tinnitus, , 2019');
    await dialog.getByRole('button', { name: 'Import & next' }).click();

    // The second file's form starts fresh: nothing of the first, nor its suggestion.
    await dialog.getByRole('heading', { name: 'Import file 2 of 2' }).waitFor();
    await dialog.getByText('buddy.png', { exact: true }).waitFor();
    assert.equal(await dialog.getByLabel('Date on document').inputValue(), '');
    assert.equal(await suggestion.filter({ hasText: 'VA Decision Letters' }).count(), 0);
    // Typed before the suggestion arrives: it must stay until "Use".
    await dialog.getByLabel('Title').fill('');
    await dialog.getByLabel('Date on document').fill('2020-01-02');
    await suggestion.waitFor({ timeout: 60_000 });
    assert.equal(await suggestion.locator('p').textContent(), 'This looks like Buddy/Lay Statements, dated Sep 5, 2020');
    assert.equal(await dialog.getByLabel('Date on document').inputValue(), '2020-01-02');
    assert.equal(await dialog.getByRole('button', { name: 'Other' }).getAttribute('aria-pressed'), 'true');
    await dialog.getByRole('button', { name: 'Dismiss suggestion' }).click();
    await suggestion.waitFor({ state: 'detached' });
    // The last of several files can still be skipped; it is the only one that imports without "& next".
    await dialog.getByRole('button', { name: 'Skip this file' }).waitFor();
    await dialog.getByRole('button', { name: 'Import', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });

    const listed = await vault.command('list_documents', { filter: { sort: 'addedAt', descending: false } });
    const stored = await Promise.all(listed.map((document) => vault.command('get_document', { id: document.id })));
    const pick = ({ title, categories, docDate, tags, originalFilename, mimeType }) =>
      ({ title, categories, docDate, tags, originalFilename, mimeType });
    assert.deepEqual(stored.map(pick), [
      {
        title: 'va letter',
        categories: ['VA Decision Letters', 'Claim Correspondence'],
        docDate: '2019-06-03',
        tags: ['2019', 'tinnitus'],
        originalFilename: 'va letter.pdf',
        mimeType: 'application/pdf',
      },
      {
        // An emptied title falls back to the file name.
        title: 'buddy',
        categories: ['Other'],
        docDate: '2020-01-02',
        tags: [],
        originalFilename: 'buddy.png',
        mimeType: 'image/png',
      },
    ]);

    // Each import went on to text extraction: a word only the page holds finds it in the header search.
    for (const document of listed) assert.ok((await searchable(vault, document.id)) >= 1);
    await findsOnly(page, 'granted', 'va letter');
    await findsOnly(page, 'Lejeune', 'buddy');
    await page.getByRole('combobox', { name: 'Search documents' }).fill('');
    await page.close();
  });

  test('the overlay shows while files are dragged over the window; the dialog in both themes at the largest text', async () => {
    const page = await vault.openPage();
    const overlay = page.getByTestId('drop-overlay');
    const files = await page.evaluateHandle(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['%PDF'], 'scan.pdf', { type: 'application/pdf' }));
      return transfer;
    });
    await page.dispatchEvent('main', 'dragenter', { dataTransfer: files });
    await overlay.getByText('Drop to import').waitFor();
    await overlay.getByText('Files are encrypted as they enter the vault').waitFor();
    await page.dispatchEvent('header', 'dragenter', { dataTransfer: files });
    await page.dispatchEvent('main', 'dragleave', { dataTransfer: files });
    assert.equal(await overlay.count(), 1);
    await page.screenshot({ path: path.join(ARTIFACTS, 'import-drop-overlay.png') });
    await page.dispatchEvent('header', 'drop', { dataTransfer: files });
    await overlay.waitFor({ state: 'detached' });

    // In the desktop window the host takes the drop before the page sees it and
    // sends the paths as an event: that ends the drag and queues each file once.
    await page.dispatchEvent('main', 'dragenter', { dataTransfer: files });
    await overlay.getByText('Drop to import').waitFor();
    await page.evaluate((paths) => window.__quillbrookEvent('drop://files', { paths }), [pdfPath, pdfPath]);
    await overlay.waitFor({ state: 'detached' });
    await page.getByTestId('import-dialog').getByRole('heading', { name: 'Import document' }).waitFor();
    await stopImporting(page);

    for (const theme of ['light', 'dark']) {
      await page.evaluate((chosen) => {
        localStorage.setItem('corvane.theme', chosen);
        localStorage.setItem('corvane.zoom', '200');
      }, theme);
      await page.reload();
      vault.dialogs.open([pdfPath, pngPath]);
      await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Import files' }).click();
      await page.getByTestId('import-dialog').locator('.import-suggestion').waitFor({ timeout: 60_000 });
      await page.screenshot({ path: path.join(ARTIFACTS, `import-dialog-${theme}-200.png`) });
      await page.getByRole('button', { name: 'Import & next' }).scrollIntoViewIfNeeded();
      await page.screenshot({ path: path.join(ARTIFACTS, `import-dialog-${theme}-200-actions.png`) });
      await stopImporting(page);
    }
    await page.close();
  });
});
