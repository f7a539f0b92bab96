// The dashboard and the document screens on a real vault: the list with its
// counts, filters, order and selection; the drawer; the card layout; pinning.

import assert from 'node:assert/strict';
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startWithVault } from './harness.mjs';
import { samplePdf, samplePng, sampleFile } from './samples.mjs';
import { screenshot, waitForPhase } from './steps.mjs';

/** Waits until the list is sorted by the column, in the direction its heading shows ("▴" or "▾"). */
async function sortedBy(page, label, mark) {
  const direction = mark === '▴' ? 'ascending' : 'descending';
  await page.locator(`[role="columnheader"][aria-sort="${direction}"]`, { hasText: `${label} ${mark}` }).waitFor();
}

const titles = (page) => page.getByTestId('document-row').locator('.doc-title').allTextContents();

describe('documents', () => {
  let vault;
  let files;
  const pdfBytes = samplePdf(3);
  const pngBytes = samplePng();
  const ids = {};

  before(async () => {
    vault = await startWithVault({ open: false });
    files = await mkdtemp(path.join(tmpdir(), 'quillbrook-docs-'));
    const imported = [
      ['Knee MRI report', 'knee-mri.pdf', pdfBytes, 'VA Medical Records', ['Financial'], ['knee']],
      ['Buddy letter', 'buddy.png', pngBytes, 'Buddy/Lay Statements', [], ['knee', 'statement']],
    ];
    for (const [title, name, bytes, category, extraCategories, tags] of imported) {
      const srcPath = await sampleFile(files, name, bytes);
      ids[title] = (await vault.command('import_document', { srcPath, new: { title, category, extraCategories, tags } })).id;
    }
    const created = [
      ['Award letter', 'VA Decision Letters', '2021-03-04', ['award']],
      ['DD-214', 'DD-214 / Separation Docs', '2009-06-30', []],
      ['Claim receipt', 'Claim Correspondence', null, []],
    ];
    for (const [title, category, docDate, tags] of created) {
      ids[title] = (await vault.command('create_document', { new: { title, category, docDate, tags } })).id;
    }
  });

  after(async () => {
    await vault?.stop();
    if (files) await rm(files, { recursive: true, force: true });
  });

  async function openFrame() {
    const page = await vault.openPage();
    await page.getByTestId('document-row').first().waitFor();
    return page;
  }

  test('opening the vault asks for the whole document list once, for the list and the timeline together', async () => {
    const page = await vault.browser.newPage();
    const asked = [];
    page.on('request', (request) => {
      if (new URL(request.url()).pathname === '/api/list_documents') asked.push(JSON.parse(request.postData() ?? '{}'));
    });
    await page.goto(vault.server.url);
    await page.getByTestId('document-row').first().waitFor();
    await page.getByTestId('timeline-card').locator('.timeline__title').first().waitFor();
    await page.waitForTimeout(1000); // any late second read would have gone out by now
    // The "Make searchable" strip asks only for documents without text: not the whole list.
    const whole = asked.filter((args) => !args.filter?.missingText);
    assert.equal(whole.length, 1, JSON.stringify(asked));
    await page.close();
  });

  test('the list shows every document with category and tag counts; filters and both sort directions work', async () => {
    const page = await openFrame();
    assert.equal(await page.getByTestId('document-row').count(), 5);
    const categories = page.getByRole('group', { name: 'Categories' });
    assert.equal(await categories.getByRole('button', { name: /VA Medical Records/ }).textContent(), 'VA Medical Records1');
    // The extra category counts too.
    assert.equal(await categories.getByRole('button', { name: /Financial/ }).textContent(), 'Financial1');
    const tags = page.getByRole('group', { name: 'Tags' });
    assert.equal(await tags.getByRole('button', { name: /knee/ }).textContent(), 'knee2');
    // The row of a document with two categories shows the primary and " +1".
    const mri = page.locator(`[data-testid="document-row"][data-id="${ids['Knee MRI report']}"]`);
    assert.equal(await mri.locator('.doc-cell-category').textContent(), 'VA Medical Records +1');
    assert.equal(await mri.locator('.doc-cell-category').getAttribute('title'), 'VA Medical Records, Financial');

    const scope = page.getByTestId('document-scope');
    const everything = page.getByRole('button', { name: /^All documents/ });
    assert.equal(await everything.textContent(), 'All documents5');
    assert.equal(await everything.getAttribute('aria-pressed'), 'true');
    assert.equal(await scope.textContent(), 'All documents');
    assert.equal(await page.getByRole('button', { name: 'Clear filter' }).count(), 0, 'nothing to clear yet');

    await tags.getByRole('button', { name: /knee/ }).click();
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="document-row"]').length === 2);
    assert.deepEqual((await titles(page)).sort(), ['Buddy letter', 'Knee MRI report']);
    assert.equal(await scope.textContent(), 'All documents · #knee');
    await categories.getByRole('button', { name: /VA Medical Records/ }).click();
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="document-row"]').length === 1);
    assert.equal(await scope.textContent(), 'VA Medical Records · #knee');
    assert.equal(await everything.getAttribute('aria-pressed'), 'false');
    await screenshot(page, 'documents-filtered');
    await page.getByRole('button', { name: 'Clear filter' }).click();
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="document-row"]').length === 5);
    assert.equal(await scope.textContent(), 'All documents');
    // "All documents" beside the list clears the filters too.
    await tags.getByRole('button', { name: /knee/ }).click();
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="document-row"]').length === 2);
    await everything.click();
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="document-row"]').length === 5);

    await page.getByRole('button', { name: /^Title/ }).click();
    await sortedBy(page, 'Title', '▴');
    assert.deepEqual(await titles(page), ['Award letter', 'Buddy letter', 'Claim receipt', 'DD-214', 'Knee MRI report']);
    await page.getByRole('button', { name: /^Title/ }).click();
    await sortedBy(page, 'Title', '▾');
    assert.deepEqual(await titles(page), ['Knee MRI report', 'DD-214', 'Claim receipt', 'Buddy letter', 'Award letter']);
    // Doc date starts descending and puts undated documents last.
    await page.getByRole('button', { name: /^Doc date/ }).click();
    await sortedBy(page, 'Doc date', '▾');
    assert.deepEqual((await titles(page)).slice(0, 2), ['Award letter', 'DD-214']);
    await screenshot(page, 'documents-list');
    await page.close();
  });

  test('select three, add tags to each, export copies, then delete two', async () => {
    const page = await openFrame();
    await page.getByRole('button', { name: /^Title/ }).click();
    await sortedBy(page, 'Title', '▴');
    // Award letter, Buddy letter, Claim receipt: a checkbox, then Shift on the third.
    await page.getByRole('checkbox', { name: 'Select Award letter' }).click();
    await page.getByRole('checkbox', { name: 'Select Claim receipt' }).click({ modifiers: ['Shift'] });
    const bar = page.getByTestId('selection-bar');
    await bar.getByText('3 selected').waitFor();

    await bar.getByRole('button', { name: 'Add tags' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add tags to 3 documents' });
    await dialog.getByLabel('Tags').fill('appeal, knee');
    await dialog.getByRole('button', { name: 'Add tags' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual((await vault.command('get_document', { id: ids['Award letter'] })).tags, ['appeal', 'award', 'knee']);
    assert.deepEqual((await vault.command('get_document', { id: ids['Buddy letter'] })).tags, ['appeal', 'knee', 'statement']);
    assert.deepEqual((await vault.command('get_document', { id: ids['Claim receipt'] })).tags, ['appeal', 'knee']);

    // Ctrl+A takes every row; the export writes the two that have files.
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+A');
    await bar.getByText('5 selected').waitFor();
    const out = await mkdtemp(path.join(tmpdir(), 'quillbrook-export-'));
    vault.dialogs.folder(out);
    await bar.getByRole('button', { name: 'Export copies' }).click();
    await page.getByText('Exported 2 files').waitFor();
    assert.deepEqual((await readdir(out)).sort(), ['buddy.png', 'knee-mri.pdf']);
    assert.deepEqual(await readFile(path.join(out, 'knee-mri.pdf')), pdfBytes);
    assert.deepEqual(await readFile(path.join(out, 'buddy.png')), pngBytes);
    await rm(out, { recursive: true, force: true });

    await page.keyboard.press('Escape');
    await bar.waitFor({ state: 'detached' });
    await page.getByRole('checkbox', { name: 'Select Claim receipt' }).click();
    await page.getByTestId('document-row').filter({ hasText: 'DD-214' }).click({ modifiers: ['Control'] });
    await bar.getByText('2 selected').waitFor();
    await page.keyboard.press('Delete');
    const confirm = page.getByRole('dialog', { name: 'Delete 2 documents?' });
    await confirm.getByText('They will be permanently removed from the vault.', { exact: false }).waitFor();
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Deleted 2 documents').waitFor();
    assert.equal(await vault.command('document_count', {}), 3);
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="document-row"]').length === 3);
    assert.deepEqual(await titles(page), ['Award letter', 'Buddy letter', 'Knee MRI report']);
    await page.close();
  });

  test('the drawer previews, saves edits, exports a copy and deletes', async () => {
    const page = await openFrame();
    await page.getByTestId('document-row').filter({ hasText: 'Knee MRI report' }).locator('.doc-title').click();
    const drawer = page.getByTestId('drawer');
    await drawer.locator('[data-testid="pdf-pages"] canvas').nth(2).waitFor();
    // 1,101 bytes: whole kilobytes from 1,024 bytes on.
    assert.equal(await drawer.getByTestId('file-line').textContent(), 'knee-mri.pdf · 1 KB');
    await screenshot(page, 'document-drawer');

    await drawer.getByLabel('Title').fill('Knee MRI report 2019');
    await drawer.getByLabel('Notes').fill('From the VA clinic');
    await drawer.getByLabel('Tags').fill('knee, mri');
    await drawer.getByRole('button', { name: '✓ Financial' }).click();
    await drawer.getByRole('button', { name: 'Save changes' }).click();
    // The drawer's heading follows the stored document once both commands are done.
    await drawer.getByRole('heading', { name: 'Knee MRI report 2019' }).waitFor();
    assert.equal(await drawer.getByRole('button', { name: /^Save/ }).count(), 0);
    const saved = await vault.command('get_document', { id: ids['Knee MRI report'] });
    assert.equal(saved.title, 'Knee MRI report 2019');
    assert.equal(saved.notes, 'From the VA clinic');
    assert.deepEqual(saved.tags, ['knee', 'mri']);
    assert.deepEqual(saved.categories, ['VA Medical Records']);

    // The user removed the extension in the save dialog; it is put back.
    const out = await mkdtemp(path.join(tmpdir(), 'quillbrook-copy-'));
    vault.dialogs.save(path.join(out, 'my copy'));
    await drawer.getByRole('button', { name: 'Export copy' }).click();
    await drawer.getByText(`Exported to ${path.join(out, 'my copy.pdf')}`).waitFor();
    const asked = vault.dialogs.asked.at(-1);
    assert.equal(asked.operation, 'dialog_save');
    assert.equal(asked.args.title, 'Export decrypted copy');
    assert.equal(asked.args.defaultPath, 'knee-mri.pdf');
    assert.deepEqual(asked.args.filters, [{ name: 'PDF file', extensions: ['pdf'] }]);
    assert.deepEqual(await readFile(path.join(out, 'my copy.pdf')), pdfBytes);
    await rm(out, { recursive: true, force: true });

    await drawer.getByRole('button', { name: 'Delete' }).click();
    const confirm = page.getByRole('dialog', { name: 'Delete document?' });
    await confirm.getByText('“Knee MRI report 2019” and its encrypted file will be permanently removed', { exact: false }).waitFor();
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await drawer.waitFor({ state: 'detached' });
    const left = await vault.command('list_documents', { filter: {} });
    assert.equal(left.some((document) => document.id === ids['Knee MRI report']), false);
    await page.close();
  });

  test('pinning from the list puts a tile among the featured documents', async () => {
    const page = await openFrame();
    const featured = page.getByTestId('card-featured');
    assert.equal(await featured.getByTestId('featured-tile').count(), 0);
    await page.getByRole('button', { name: 'Feature on dashboard: Buddy letter' }).click();
    await featured.getByTestId('featured-tile').filter({ hasText: 'Buddy letter' }).locator('img').waitFor();
    assert.deepEqual(await vault.command('toggle_featured_document', { id: ids['Buddy letter'] }), []);
    await vault.command('toggle_featured_document', { id: ids['Buddy letter'] });
    await page.close();
  });

  test('one star: the drawer pins to the dashboard as the list and the tiles do, with the same words', async () => {
    const page = await openFrame();
    const row = page.locator(`[data-testid="document-row"][data-id="${ids['Award letter']}"]`);
    const featured = page.getByTestId('card-featured');
    const drawer = page.getByTestId('drawer');
    await row.locator('.doc-title').click();
    await drawer.getByRole('button', { name: 'Feature on dashboard: Award letter' }).click();
    await drawer.getByRole('button', { name: 'Unpin from dashboard: Award letter' }).waitFor();
    assert.equal(await drawer.getByRole('button', { name: 'Unpin from dashboard: Award letter' }).textContent(), '★');
    assert.equal(await page.getByRole('button', { name: /favorite/i }).count(), 0, 'no second kind of star');
    await screenshot(page, 'drawer-star-pinned');
    await drawer.getByRole('button', { name: 'Close details' }).click();
    await row.getByRole('button', { name: 'Unpin from dashboard: Award letter' }).waitFor();
    await featured.getByTestId('featured-tile').filter({ hasText: 'Award letter' }).waitFor();

    // Unpinned from its tile, the drawer's star is empty again.
    await featured.getByRole('button', { name: 'Unpin from dashboard: Award letter' }).click();
    await row.getByRole('button', { name: 'Feature on dashboard: Award letter' }).waitFor();
    await row.locator('.doc-title').click();
    await drawer.getByRole('button', { name: 'Feature on dashboard: Award letter' }).waitFor();
    const pinned = await vault.command('list_featured_documents');
    assert.equal(pinned.some((document) => document.id === ids['Award letter']), false);
    await page.close();
  });

  test('the claim timeline lists dated documents under their years, newest first, and opens one', async () => {
    // Its own dated document: earlier tests delete some of the shared ones.
    const { id } = await vault.command('create_document', { new: { title: 'Separation orders', category: 'Other', docDate: '2009-06-30', tags: [] } });
    const page = await openFrame();
    const timeline = page.getByTestId('timeline-card');
    await timeline.locator('h3', { hasText: '2009' }).waitFor();
    assert.deepEqual(await timeline.locator('h3').allTextContents(), ['2021', '2009']);
    assert.deepEqual(await timeline.locator('.timeline__title').allTextContents(), ['Award letter', 'Separation orders']);
    await timeline.getByRole('button', { name: /Separation orders/ }).click();
    await page.getByRole('textbox', { name: 'Title' }).and(page.locator('[value="Separation orders"]')).waitFor();
    await page.close();
    await vault.command('delete_document', { id });
  });

  test('a card moved with the keyboard keeps its new place after a reload', async () => {
    const page = await openFrame();
    const order = () => page.locator('.card-grid > section').evaluateAll((cards) => cards.map((card) => card.dataset.testid));
    const before = await order();
    assert.deepEqual(before, [
      'card-featured',
      'card-documents',
      'card-deadlines',
      'card-appointments',
      'card-getRecords',
      'card-recordRequests',
      'card-timeline',
    ]);
    await page.getByRole('button', { name: 'Edit page' }).click();
    const handle = page.getByRole('button', { name: 'Drag to move: Get your records' });
    await handle.focus();
    // The sortable library measures the cards after pick-up; its spoken announcements
    // say when a step has been taken, so the test waits for them rather than for a time.
    const spoken = () => page.locator('[id^="DndLiveRegion"]').textContent();
    await page.keyboard.press('Space');
    await page.waitForFunction(() => /Picked up|is over/.test(document.querySelector('[id^="DndLiveRegion"]')?.textContent ?? ''));
    for (let tries = 0; tries < 10 && !/is over (?!Get your records)/.test(await spoken()); tries += 1) {
      await page.keyboard.press('ArrowUp');
      await page.waitForTimeout(300);
    }
    await page.keyboard.press('Space');
    await page.waitForFunction(() => /was dropped/.test(document.querySelector('[id^="DndLiveRegion"]')?.textContent ?? ''));
    const moved = await order();
    assert.ok(moved.indexOf('card-getRecords') < before.indexOf('card-getRecords'), `${moved.join(' ')} ${await spoken()}`);
    await page.getByRole('button', { name: 'Done' }).click();
    await page.reload();
    await waitForPhase(page, 'unlocked');
    assert.deepEqual(await order(), moved);
    await page.evaluate(() => localStorage.removeItem('corvane.dashboard.layout.v1'));
    await page.close();
  });

  test('the checklist counts the steps and "Back up now" writes a backup', async () => {
    const page = await vault.openPage();
    await page.getByText('Getting started · 1/5 · next: Add a claimed condition').waitFor();
    const reminder = page.getByTestId('backup-reminder');
    await reminder.getByText("You haven't backed up your vault yet.").waitFor();
    const out = await mkdtemp(path.join(tmpdir(), 'quillbrook-backup-'));
    const file = path.join(out, 'vault.quillbrook');
    vault.dialogs.save(file);
    await reminder.getByRole('button', { name: 'Back up now' }).click();
    await page.getByText(`Backup saved to ${file}. Copy it somewhere safe.`).waitFor();
    assert.equal(vault.dialogs.asked.at(-1).args.title, 'Export encrypted backup');
    assert.equal((await readFile(file)).subarray(0, 7).toString('latin1'), 'CORVANE');
    await page.getByText('Getting started · 2/5 · next: Add a claimed condition').waitFor();
    await rm(out, { recursive: true, force: true });
    await page.close();
  });
});

describe('documents in an empty vault', () => {
  let vault;

  before(async () => {
    vault = await startWithVault({ open: false });
  });

  after(async () => {
    await vault?.stop();
  });

  test('the list says the vault is empty and shows Tags only once a tag exists; a search that finds nothing says so', async () => {
    const page = await vault.openPage();
    const card = page.getByTestId('card-documents');
    await card.getByText('Your vault is empty').waitFor();
    await card
      .getByText('Drag files anywhere into this window, or click Import files. Everything is encrypted the moment it enters the vault.')
      .waitFor();
    assert.equal(await card.getByRole('button', { name: /^All documents/ }).textContent(), 'All documents0');
    assert.equal(await card.getByRole('group', { name: 'Categories' }).count(), 1);
    assert.equal(await card.getByRole('group', { name: 'Tags' }).count(), 0, 'no Tags heading without tags');
    await screenshot(page, 'documents-empty-vault');

    await vault.command('create_document', { new: { title: 'Award letter', category: 'VA Decision Letters', tags: ['award'] } });
    await page.reload();
    await card.getByTestId('document-row').waitFor();
    const tags = card.getByRole('group', { name: 'Tags' });
    assert.equal(await tags.getByRole('button', { name: /award/ }).textContent(), 'award1');

    await page.getByTestId('header-search').fill('nothing like this');
    await card.getByText('Nothing matches these filters').waitFor();
    await card.getByText('Try clearing the search or filters.').waitFor();
    assert.equal(await card.getByText('Your vault is empty').count(), 0);
    await page.close();
  });
});
