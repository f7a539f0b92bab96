// The "Export files" bundle on an open vault: document copies filed under
// cleaned category folders, byte for byte, and the claim file summary read
// back with pdftotext; a bundle of the journal alone.

import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pdfPageTexts, startWithVault } from './harness.mjs';
import { ARTIFACTS, screenshot } from './steps.mjs';

describe('export files', { timeout: 240_000 }, () => {
  let vault;
  let work;
  const sources = {};

  before(async () => {
    work = await mkdtemp(path.join(tmpdir(), 'quillbrook-export-'));
    vault = await startWithVault({ display: true });
    const knee = await vault.command('create_condition', { name: 'Left knee strain', isServiceConnected: true });
    const files = [
      ['DD-214', 'DD-214 / Separation Docs', 'dd214.pdf', 'separation papers'],
      ['Knee MRI', 'VA Medical Records', 'mri.txt', 'mri report'],
      ['Clinic notes', 'VA Medical Records', 'notes.txt', 'clinic notes'],
    ];
    for (const [title, category, name, text] of files) {
      const srcPath = path.join(work, name);
      await writeFile(srcPath, `${text}\n`.repeat(40));
      sources[name] = srcPath;
      const tags = title === 'Knee MRI' ? ['knee', 'imaging'] : [];
      const relatedConditionId = title === 'DD-214' ? null : knee.id;
      await vault.command('import_document', { srcPath, new: { title, category, tags, relatedConditionId } });
    }
    await vault.command('create_document', { new: { title: 'Buddy letter from Sgt. Ray', category: 'Buddy/Lay Statements', tags: [] } });
    await vault.command('create_document', { new: { title: 'My statement', category: 'Personal Statements', tags: [] } });
    await vault.command('create_symptom_entry', {
      new: { entryDate: '2025-03-04', condition: 'Left knee strain', severity: 6, description: 'Knee gave way on stairs.' },
    });
  });

  after(async () => {
    await vault?.stop();
    if (work) await rm(work, { recursive: true, force: true });
  });

  async function exportWith(ticks, out) {
    const { page } = vault;
    await page.getByRole('button', { name: 'Export files', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Export files' });
    for (const [label, on] of Object.entries(ticks)) await dialog.getByRole('checkbox', { name: label }).setChecked(on);
    vault.dialogs.folder(out);
    await dialog.getByRole('button', { name: 'Choose folder & export' }).click();
    const ready = page.getByRole('dialog', { name: 'Export ready' });
    await ready.waitFor({ timeout: 120_000 });
    await screenshot(page, `export-ready-${path.basename(out)}`);
    const text = await ready.innerText();
    await ready.getByRole('button', { name: 'Done' }).click();
    const [root] = await readdir(out);
    assert.match(root, /^Quillbrook Export \d{4}-\d\d-\d\d \d\d-\d\d-\d\d$/);
    return { text, root: path.join(out, root) };
  }

  test('documents filed by cleaned category, byte for byte, with the claim file summary', async () => {
    const out = path.join(work, 'bundle');
    const { text, root } = await exportWith({ 'Document copies': true, 'Claim file summary': true }, out);
    assert.match(text, /3 document copies, filed by category\./);
    assert.match(text, /1 PDF document\b(?!s)/);
    assert.deepEqual((await readdir(root)).sort(), ['Claim File Summary.pdf', 'Documents']);
    assert.deepEqual((await readdir(path.join(root, 'Documents'))).sort(), ['DD-214 - Separation Docs', 'VA Medical Records']);
    assert.deepEqual(await readdir(path.join(root, 'Documents', 'DD-214 - Separation Docs')), ['dd214.pdf']);
    for (const name of ['mri.txt', 'notes.txt']) {
      const copy = await readFile(path.join(root, 'Documents', 'VA Medical Records', name));
      assert.ok(copy.equals(await readFile(sources[name])), `${name} is copied unchanged`);
    }

    const pages = await pdfPageTexts(path.join(root, 'Claim File Summary.pdf'));
    const all = pages.join('\n');
    for (const expected of [
      'CLAIM FILE SUMMARY',
      'Left knee strain',
      'No rating recorded · service-connected',
      // The DD-214 concerns the whole claim; the two statements are in the vault under no condition.
      'In this file (2)',
      'Not in this file (3)',
      'Documents (2)',
      'Complete document inventory',
      '5 documents in 4 categories',
      'Buddy letter from Sgt. Ray (entry only, no file attached)',
      'Knee MRI · tags: imaging, knee',
      'average 6.0/10, highest 6/10',
      "the veteran's own documents",
    ]) {
      assert.ok(all.replace(/\s+/g, ' ').includes(expected), `summary shows ${expected}`);
    }
    assert.match(all.replace(/\s+/g, ' '), /In the vault, not filed under this condition \(2\) \S Buddy \/ lay statement \S Personal statement/);
    for (const pageText of pages) assert.match(pageText, /Claim File Summary · Generated/);

    const saved = await vault.page.evaluate(() => JSON.parse(localStorage.getItem('quillbrook.savedExports')));
    assert.equal(saved.length, 1);
    assert.equal(saved[0].path, root);
    assert.deepEqual(saved[0].items, ['Documents', 'Claim file summary']);
    assert.equal(saved[0].fileCount, 3);
    assert.equal(saved[0].pdfCount, 1);
  });

  test('only the symptom journal: no Documents folder, one PDF', async () => {
    const out = path.join(work, 'journal-only');
    const { root } = await exportWith(
      { 'Document copies': false, 'Claim file summary': false, 'Benefits summary': false, 'Symptom journal': true },
      out,
    );
    assert.deepEqual(await readdir(root), ['Symptom Journal.pdf']);
    const pages = await pdfPageTexts(path.join(root, 'Symptom Journal.pdf'));
    assert.match(pages.join('\n'), /Knee gave way on stairs\./);
  });

  test('saved exports lists both bundles, newest first, and Remove forgets only the record', async () => {
    const { page } = vault;
    await page.getByRole('button', { name: 'Export files', exact: true }).click();
    await page.getByRole('dialog', { name: 'Export files' }).getByRole('button', { name: 'Saved exports (2)' }).click();
    const dialog = page.getByRole('dialog', { name: 'Saved exports' });
    const records = dialog.getByRole('listitem');
    assert.deepEqual(
      (await records.allInnerTexts()).map((text) => text.split('\n').find((line) => line.includes(' · '))),
      ['Symptom journal · 1 file', 'Documents · Claim file summary · 4 files'],
    );
    await screenshot(page, 'saved-exports');
    await page.evaluate(() => {
      document.documentElement.classList.add('dark');
      document.documentElement.style.zoom = '2';
    });
    await page.waitForTimeout(300); // past the buttons' colour transition
    // The window as the user sees it: a full-page shot would cut the fixed dialog.
    await page.screenshot({ path: path.join(ARTIFACTS, 'saved-exports-dark-largest.png') });
    await page.evaluate(() => {
      document.documentElement.classList.remove('dark');
      document.documentElement.style.zoom = '';
    });
    const journalOnly = (await records.first().innerText()).split('\n').find((line) => line.includes('journal-only'));
    await records.first().getByRole('button', { name: 'Remove' }).click();
    assert.equal(await records.count(), 1);
    assert.deepEqual(await readdir(journalOnly), ['Symptom Journal.pdf'], 'the folder itself stays');
    await dialog.getByRole('button', { name: 'Close' }).click();
  });

  test('a bundle that writes nothing is not called ready', async () => {
    const { page } = vault;
    const out = path.join(work, 'nothing');
    const savedCount = () => page.evaluate(() => JSON.parse(localStorage.getItem('quillbrook.savedExports') ?? '[]').length);
    const before = await savedCount();
    await page.getByRole('button', { name: 'Export files', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Export files' });
    const ticks = { 'Document copies': false, 'Claim file summary': false, 'Benefits summary': true, 'Symptom journal': false };
    for (const [label, on] of Object.entries(ticks)) await dialog.getByRole('checkbox', { name: label }).setChecked(on);
    vault.dialogs.folder(out);
    await dialog.getByRole('button', { name: 'Choose folder & export' }).click();
    const failed = page.getByRole('dialog', { name: "Couldn't create the export" });
    await failed.getByText('Benefits Summary.pdf: Add a VA rating to at least one condition first.').waitFor({ timeout: 60_000 });
    await screenshot(page, 'export-nothing-written');
    await failed.getByRole('button', { name: 'Close' }).click();
    assert.equal(await savedCount(), before, 'no record for a bundle with nothing in it');
  });

  test('a handoff packet with two of the documents chosen', async () => {
    const { page } = vault;
    const out = path.join(work, 'handoff');
    // Reached from the conditions panel, as a representative's packet is usually prepared there.
    await page.getByRole('button', { name: 'Benefits & conditions', exact: true }).click();
    await page.getByTestId('conditions-panel').getByRole('button', { name: 'VSO handoff packet…' }).click();
    const dialog = page.getByRole('dialog', { name: 'Prepare a VSO handoff packet' });
    await dialog.getByRole('checkbox', { name: 'DD-214' }).check();
    await dialog.getByRole('checkbox', { name: 'Knee MRI' }).check();
    await dialog.getByText('Documents to include (2)').waitFor();
    vault.dialogs.folder(out);
    await dialog.getByRole('button', { name: 'Choose folder & generate' }).click();
    const ready = page.getByRole('dialog', { name: 'Handoff packet ready' });
    await ready.getByText('Claim File Summary.pdf: the organized overview.').waitFor({ timeout: 120_000 });
    await ready.getByRole('button', { name: 'Done' }).click();
    const [root] = await readdir(out);
    assert.match(root, /^Quillbrook Handoff \d{4}-\d\d-\d\d$/);
    const docs = path.join(out, root, 'Documents');
    assert.deepEqual((await readdir(path.join(out, root))).sort(), ['Claim File Summary.pdf', 'Documents']);
    assert.deepEqual((await readdir(docs)).sort(), ['DD-214 - Separation Docs', 'VA Medical Records']);
    assert.deepEqual(await readdir(path.join(docs, 'VA Medical Records')), ['mri.txt']);

    // A second packet the same day, with the MRI left out: a folder of its own, so the
    // representative never gets the copy the veteran chose not to hand over this time.
    await page.getByTestId('conditions-panel').getByRole('button', { name: 'VSO handoff packet…' }).click();
    await dialog.getByRole('checkbox', { name: 'DD-214' }).check();
    await dialog.getByText('Documents to include (1)').waitFor();
    vault.dialogs.folder(out);
    await dialog.getByRole('button', { name: 'Choose folder & generate' }).click();
    await ready.getByText('Claim File Summary.pdf: the organized overview.').waitFor({ timeout: 120_000 });
    assert.equal(await ready.locator('code').textContent(), path.join(out, `${root} (1)`));
    await ready.getByRole('button', { name: 'Done' }).click();
    assert.deepEqual((await readdir(out)).sort(), [root, `${root} (1)`]);
    assert.deepEqual(await readdir(path.join(out, `${root} (1)`, 'Documents')), ['DD-214 - Separation Docs']);
  });

  test('the conditions panel checklist counts the DD-214 and names the statements filed elsewhere', async () => {
    const { page } = vault;
    const panel = page.getByTestId('conditions-panel');
    if (!(await panel.isVisible())) await page.getByRole('button', { name: 'Benefits & conditions', exact: true }).click();
    await panel.getByRole('button', { name: 'Show linked items: Left knee strain' }).click();
    const linked = panel.getByTestId('linked-items');
    await linked.getByText('Evidence checklist 2/7 gathered').waitFor();
    const state = (label) => linked.getByRole('listitem').filter({ hasText: label }).getAttribute('data-state');
    assert.equal(await state('DD-214 / separation docs'), 'gathered');
    assert.equal(await state('Current diagnosis'), 'gathered');
    assert.equal(await state('Service treatment records'), 'missing');
    for (const label of ['Buddy / lay statement', 'Personal statement']) {
      assert.equal(await state(label), 'elsewhere');
      assert.match(await linked.getByRole('listitem').filter({ hasText: label }).innerText(), /in the vault, not filed under this condition/);
    }
    await linked.screenshot({ path: path.join(ARTIFACTS, 'conditions-checklist.png') });
    await page.evaluate(() => {
      document.documentElement.classList.add('dark');
      document.documentElement.style.zoom = '2';
    });
    await page.waitForTimeout(300);
    await linked.screenshot({ path: path.join(ARTIFACTS, 'conditions-checklist-dark-largest.png') });
    await page.evaluate(() => {
      document.documentElement.classList.remove('dark');
      document.documentElement.style.zoom = '';
    });
  });
});
