// Nothing typed is lost: every way of closing a form with changes asks first,
// Escape closes one layer, the auto-lock keeps the draft encrypted in the
// vault and offers it back, the import dialog keeps its queue and the
// condition it shows, and one-click removals can be undone.

import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { command, startWithVault } from './harness.mjs';
import { PASSWORD, backEndUnlocked, screenshot, unlockWith, waitForPhase } from './steps.mjs';

/** Every regular file below `dir`. */
async function filesBelow(dir) {
  const found = [];
  for (const entry of await readdir(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) found.push(path.join(entry.parentPath ?? entry.path, entry.name));
  }
  return found;
}

/** Clicks the dimmed page beside an open panel or dialog (top-left corner of the window). */
const clickBeside = (page) => page.mouse.click(8, 300);

describe('unsaved work', () => {
  let vault;
  let files;

  before(async () => {
    vault = await startWithVault({ open: false });
    files = await mkdtemp(path.join(tmpdir(), 'quillbrook-unsaved-'));
    await vault.command('create_document', { new: { title: 'Knee MRI report', category: 'VA Medical Records' } });
    await vault.command('create_document', { new: { title: 'Award letter', category: 'VA Decision Letters' } });
  });

  after(async () => {
    await vault?.stop();
    if (files) await rm(files, { recursive: true, force: true });
  });

  async function openDrawer(page, title) {
    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Go to a section, or search your documents' }).fill(title);
    await page.getByTestId('palette').getByRole('option', { name: new RegExp(title) }).click();
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: title }).waitFor();
    return drawer;
  }

  const stored = async (title) => (await vault.command('list_documents', { filter: {} })).find((d) => d.title === title);

  test('the drawer asks before closing by ✕, Escape, a click beside it or another document; Save keeps, Discard drops', async () => {
    const page = await vault.openPage();
    const ask = page.getByTestId('save-changes');
    let drawer = await openDrawer(page, 'Knee MRI report');

    for (const close of [
      () => drawer.getByRole('button', { name: 'Close details' }).click(),
      () => page.keyboard.press('Escape'),
      () => clickBeside(page),
    ]) {
      await drawer.getByLabel('Notes').fill('Left knee, lateral meniscus');
      await close();
      await ask.getByText('You have changes in the details of “Knee MRI report” that are not saved yet.').waitFor();
      await ask.getByRole('button', { name: 'Keep editing' }).click();
      await ask.waitFor({ state: 'detached' });
      assert.equal(await drawer.getByLabel('Notes').inputValue(), 'Left knee, lateral meniscus');
    }
    // The save control stays in view however long the drawer is.
    const save = drawer.getByRole('button', { name: 'Save changes' });
    const box = await save.boundingBox();
    assert.ok(box !== null && box.y + box.height <= page.viewportSize().height, 'Save changes is above the fold');
    await screenshot(page, 'drawer-unsaved-footer');

    // Opening another document through the palette asks too; Discard drops the edit.
    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Go to a section, or search your documents' }).fill('Award');
    await page.getByTestId('palette').getByRole('option', { name: /Award letter/ }).click();
    await ask.getByRole('button', { name: 'Discard' }).click();
    await drawer.getByRole('heading', { name: 'Award letter' }).waitFor();
    assert.equal((await stored('Knee MRI report')).notes, null);

    // Save from the question: stored, then the drawer closes.
    drawer = await openDrawer(page, 'Knee MRI report');
    await drawer.getByLabel('Title').fill('Knee MRI report 2019');
    await drawer.getByRole('button', { name: 'Close details' }).click();
    await ask.getByRole('button', { name: 'Save' }).click();
    await drawer.waitFor({ state: 'detached' });
    assert.ok(await stored('Knee MRI report 2019'));

    // Saving in the drawer says so.
    drawer = await openDrawer(page, 'Knee MRI report 2019');
    await drawer.getByLabel('Notes').fill('Read by Dr. Adams');
    await drawer.getByRole('button', { name: 'Save changes' }).click();
    await drawer.getByText('✓ Saved').waitFor();
    await screenshot(page, 'drawer-saved');
    assert.equal((await stored('Knee MRI report 2019')).notes, 'Read by Dr. Adams');
    await drawer.getByRole('button', { name: 'Close details' }).click();
    await drawer.waitFor({ state: 'detached' });
    assert.equal(await ask.count(), 0, 'nothing to ask once saved');
    await page.close();
  });

  test('every other editing form asks before its changes go, whichever way it is closed', async () => {
    await vault.command('create_condition', { name: 'Back strain', isServiceConnected: false });
    const page = await vault.openPage();
    const ask = page.getByTestId('save-changes');
    const cases = [
      {
        label: 'an appointment',
        open: async () => {
          await page.getByRole('button', { name: 'Manage' }).click();
          await page.getByTestId('panel-appointments').getByRole('button', { name: 'New appointment' }).click();
          await page.getByTestId('appointment-form').getByLabel('Title').fill('C&P exam');
        },
        close: () => page.getByRole('button', { name: 'Close panel' }).click(),
        gone: () => page.getByTestId('panel-appointments').waitFor({ state: 'detached' }),
      },
      {
        label: 'a claim date',
        open: async () => {
          await page.getByTestId('card-deadlines').getByRole('button', { name: '+ Add' }).click();
          await page.getByTestId('claim-date-form').getByLabel('What did you file?').fill('Increased rating');
        },
        close: () => page.getByTestId('claim-date-form').getByRole('button', { name: 'Cancel' }).click(),
        gone: () => page.getByTestId('claim-date-form').waitFor({ state: 'detached' }),
      },
      {
        label: 'a records request',
        open: async () => {
          await page.getByTestId('card-recordRequests').getByRole('button', { name: '+ Add' }).click();
          await page.getByTestId('record-request-form').getByLabel('What did you ask for?').fill('C-file');
        },
        close: () => page.getByTestId('record-request-form').getByRole('button', { name: 'Cancel' }).click(),
        gone: () => page.getByTestId('record-request-form').waitFor({ state: 'detached' }),
      },
      {
        label: 'a condition name',
        open: async () => {
          await page.getByRole('button', { name: 'Benefits & conditions' }).click();
          await page.getByTestId('condition-row').getByRole('button', { name: 'Rename' }).click();
          await page.getByLabel('Condition name').fill('Lower back strain');
        },
        close: () => clickBeside(page),
        gone: () => page.getByTestId('panel-conditions').waitFor({ state: 'detached' }),
      },
    ];
    for (const { label, open, close, gone } of cases) {
      await open();
      await close();
      await ask.getByText(`You have changes in ${label} that are not saved yet.`).waitFor();
      await ask.getByRole('button', { name: 'Keep editing' }).click();
      await ask.waitFor({ state: 'detached' });
      await close();
      await ask.getByRole('button', { name: 'Discard' }).click();
      await gone();
    }
    assert.deepEqual(await vault.command('list_appointments'), []);
    assert.deepEqual(await vault.command('list_deadlines'), []);
    assert.deepEqual(await vault.command('list_record_requests'), []);
    assert.deepEqual((await vault.command('list_conditions')).map((c) => c.name), ['Back strain']);
    await page.close();
  });

  test('Escape in the journal form closes one layer, and asks first when something is typed', async () => {
    const page = await vault.openPage();
    await page.getByRole('button', { name: 'Symptom Journal' }).click();
    const panel = page.getByTestId('panel-journal');
    await panel.getByRole('button', { name: 'New entry' }).click();
    const form = panel.getByTestId('entry-form');
    // "New entry" puts the focus in its first field.
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('type')), 'date');

    await form.getByLabel('Description').fill('Ringing in both ears all evening');
    await page.keyboard.press('Escape');
    const ask = page.getByTestId('save-changes');
    await ask.getByText('You have changes in a journal entry that are not saved yet.').waitFor();
    await screenshot(page, 'journal-escape-asks');
    await page.keyboard.press('Escape');
    await ask.waitFor({ state: 'detached' });
    assert.equal(await form.getByLabel('Description').inputValue(), 'Ringing in both ears all evening');

    await form.getByLabel('Description').click();
    await page.keyboard.press('Escape');
    await ask.getByRole('button', { name: 'Discard' }).click();
    await form.waitFor({ state: 'detached' });
    assert.equal(await panel.count(), 1, 'the panel stays: one layer closed');

    // An untouched form closes on Escape without a question; the next Escape closes the panel.
    await panel.getByRole('button', { name: 'New entry' }).click();
    await form.waitFor();
    await page.keyboard.press('Escape');
    await form.waitFor({ state: 'detached' });
    assert.equal(await ask.count(), 0);
    await page.keyboard.press('Escape');
    await panel.waitFor({ state: 'detached' });
    // Focus goes back to what opened the panel.
    assert.equal(await page.evaluate(() => document.activeElement?.textContent?.trim().startsWith('Symptom Journal')), true);
    assert.deepEqual(await vault.command('list_symptom_entries', { filter: {} }), []);
    await page.close();
  });

  test('auto-lock warns, keeps the draft encrypted in the vault, and offers it back after unlock', async () => {
    const { server } = vault;
    await vault.command('set_auto_lock_minutes', { minutes: 1 });
    const page = await vault.browser.newPage();
    await page.clock.install();
    await page.goto(server.url);
    await waitForPhase(page, 'unlocked');

    const secret = 'My knee gave out on the stairs zq81';
    await page.getByRole('button', { name: 'Symptom Journal' }).click();
    await page.getByTestId('panel-journal').getByRole('button', { name: 'New entry' }).click();
    await page.getByTestId('entry-form').getByLabel('Description').fill(secret);

    // Every answer the server sends from here on, to look for the text in while locked.
    const bodies = [];
    let locked = false;
    page.on('response', async (response) => {
      if (!locked) return;
      bodies.push(await response.text().catch(() => ''));
    });

    await page.clock.runFor(31_000);
    const warning = page.getByTestId('lock-warning');
    await warning.getByText('Quillbrook will lock soon').waitFor();
    await screenshot(page, 'auto-lock-warning');
    await page.clock.runFor(30_000);
    await waitForPhase(page, 'locked');
    locked = true;
    assert.equal(await backEndUnlocked(server, false), true);

    const storage = await page.evaluate(() => JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }));
    assert.ok(!storage.includes('zq81'), 'not in the page storage');
    for (const file of await filesBelow(server.home)) {
      assert.ok(!(await readFile(file)).includes('zq81'), `not in the clear in ${file}`);
    }
    const asked = await command(server, 'take_drafts');
    assert.equal(asked.status, 400);
    assert.ok(!JSON.stringify(asked.body).includes('zq81'));
    assert.ok(!bodies.some((body) => body.includes('zq81')), 'not in any served answer while locked');

    locked = false;
    await unlockWith(page, PASSWORD);
    await waitForPhase(page, 'unlocked');
    const offer = page.getByTestId('drafts-offer');
    await offer.getByText('You were writing a journal entry when Quillbrook locked.').waitFor();
    await screenshot(page, 'drafts-offer');
    await offer.getByRole('button', { name: 'Continue' }).click();
    const form = page.getByTestId('panel-journal').getByTestId('entry-form');
    assert.equal(await form.getByLabel('Description').inputValue(), secret);
    await form.getByRole('button', { name: 'Add entry' }).click();
    await form.waitFor({ state: 'detached' });
    const entries = await vault.command('list_symptom_entries', { filter: {} });
    assert.deepEqual(entries.map((e) => e.description), [secret]);
    await vault.command('set_auto_lock_minutes', { minutes: 0 });
    await page.close();
  });

  test('locking by hand asks while a form holds changes; the draft comes back or is discarded', async () => {
    const page = await vault.openPage();
    await page.getByRole('button', { name: 'Symptom Journal' }).click();
    await page.getByTestId('panel-journal').getByRole('button', { name: 'New entry' }).click();
    await page.getByTestId('entry-form').getByLabel('Description').fill('Headache behind the eyes');
    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Go to a section, or search your documents' }).fill('lock');
    await page.getByTestId('palette').getByRole('option', { name: 'Lock vault' }).click();

    const ask = page.getByTestId('lock-anyway');
    await ask.getByRole('button', { name: 'Keep editing' }).click();
    assert.equal(await page.getByTestId('entry-form').getByLabel('Description').inputValue(), 'Headache behind the eyes');

    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Go to a section, or search your documents' }).fill('lock');
    await page.getByTestId('palette').getByRole('option', { name: 'Lock vault' }).click();
    await ask.getByRole('button', { name: 'Lock anyway' }).click();
    await waitForPhase(page, 'locked');
    await unlockWith(page, PASSWORD);
    await waitForPhase(page, 'unlocked');
    // After unlock the eyes go to the search box.
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('data-testid')), 'header-search');
    const offer = page.getByTestId('drafts-offer');
    await offer.getByRole('button', { name: 'Discard' }).click();
    await offer.waitFor({ state: 'detached' });
    assert.equal(await page.getByTestId('panel-journal').count(), 0);
    // Taken once: nothing is offered after the next unlock either.
    assert.equal(await vault.command('take_drafts'), null);
    await page.close();
  });

  test('the import dialog keeps its queue: a click beside it does nothing, Escape and Cancel ask', async () => {
    const a = path.join(files, 'a.txt');
    const b = path.join(files, 'b.txt');
    await writeFile(a, 'first');
    await writeFile(b, 'second');
    const page = await vault.openPage();
    const dialog = page.getByTestId('import-dialog');
    vault.dialogs.open([a, b]);
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Import files' }).click();
    await dialog.getByRole('heading', { name: 'Import file 1 of 2' }).waitFor();
    await dialog.getByLabel('Title').fill('Buddy statement');
    await dialog.getByLabel('Notes').fill('From Sgt. Ruiz');

    await clickBeside(page);
    assert.equal(await dialog.getByLabel('Title').inputValue(), 'Buddy statement');

    const ask = page.getByTestId('stop-importing');
    await page.keyboard.press('Escape');
    await ask.getByText('2 files have not been imported.').waitFor();
    await screenshot(page, 'import-stop-asks');
    await ask.getByRole('button', { name: 'Keep importing' }).click();
    assert.equal(await dialog.getByLabel('Notes').inputValue(), 'From Sgt. Ruiz');

    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await ask.getByRole('button', { name: 'Stop importing' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal((await vault.command('list_documents', { filter: {} })).some((d) => d.title === 'Buddy statement'), false);
    await page.close();
  });

  test('a condition added or typed in the import dialog is linked even while text recognition runs', async () => {
    // A picture, so the dialog reads its first page for a suggestion.
    const shot = await vault.browser.newPage();
    await shot.setContent('<h1 style="font-size: 48px">AUDIOLOGY REPORT</h1>');
    const scan = path.join(files, 'audiology.png');
    await writeFile(scan, await shot.screenshot({ type: 'png' }));
    await shot.close();

    const page = await vault.openPage();
    // Slow text recognition. The back end answers one command at a time, so
    // while it reads a page an added condition comes back late: here only
    // after Import was pressed.
    let release = () => undefined;
    let held = Promise.resolve();
    const hold = () => (held = new Promise((resolve) => (release = resolve)));
    for (const name of ['ocr_page', 'create_condition']) {
      await page.route(`**/api/${name}`, async (route) => {
        await held;
        await route.continue();
      });
    }
    const dialog = page.getByTestId('import-dialog');

    for (const [name, how] of [
      ['Tinnitus', 'added with Enter'],
      ['Hearing loss', 'typed, never added'],
    ]) {
      hold();
      vault.dialogs.open([scan]);
      await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Import files' }).click();
      await dialog.getByLabel('Title').fill(`Audiology ${name}`);
      await dialog.getByLabel('Related condition').selectOption({ label: '+ Add new condition…' });
      await dialog.getByLabel('Related condition').fill(name);
      if (how === 'added with Enter') await dialog.getByLabel('Related condition').press('Enter');
      await dialog.getByRole('button', { name: 'Import', exact: true }).click();
      release();
      await dialog.waitFor({ state: 'detached' });
      const condition = (await vault.command('list_conditions')).find((c) => c.name === name);
      assert.ok(condition, `${name} was added`);
      const document = (await vault.command('list_documents', { filter: {} })).find((d) => d.title === `Audiology ${name}`);
      assert.equal(document.relatedConditionId, condition.id, `${name} (${how}) is linked`);
    }
    await page.close();
  });

  test('a claim date removed with ✕ and a records request removed with "Remove" come back with Undo', async () => {
    const filed = await vault.command('create_deadline', {
      new: { title: 'Increased rating (back)', dueDate: '2025-02-03', source: 'Filed online', kind: 'filed' },
    });
    await vault.command('set_deadline_done', { id: filed.id, done: true });
    const request = await vault.command('create_record_request', {
      new: { what: 'C-file', source: 'VA (FOIA / Privacy Act)', requestedOn: '2025-01-10', reference: 'FOIA-77' },
    });
    await vault.command('set_record_request_status', { id: request.id, status: 'partial', receivedOn: '2025-03-01' });
    const content = (list, keys) => list.map((item) => Object.fromEntries(keys.map((k) => [k, item[k]])));
    const deadlineKeys = ['title', 'dueDate', 'source', 'kind', 'done', 'relatedConditionId'];
    const requestKeys = ['what', 'source', 'requestedOn', 'reference', 'status', 'receivedOn', 'notes'];
    const deadlinesBefore = content(await vault.command('list_deadlines'), deadlineKeys);
    const requestsBefore = content(await vault.command('list_record_requests'), requestKeys);

    const page = await vault.openPage();
    const undo = page.getByTestId('undo-notice');
    await page.getByTestId('claim-dates-card').getByRole('button', { name: 'Delete Increased rating (back)' }).click();
    await undo.getByText('Removed “Increased rating (back)”.').waitFor();
    assert.deepEqual(await vault.command('list_deadlines'), []);
    await screenshot(page, 'undo-notice');
    await undo.getByRole('button', { name: 'Undo' }).click();
    await page.getByTestId('claim-dates-card').getByText('Increased rating (back)').waitFor();
    assert.deepEqual(content(await vault.command('list_deadlines'), deadlineKeys), deadlinesBefore);

    const row = page.getByTestId('record-request').filter({ hasText: 'C-file' });
    await row.getByRole('button', { name: 'Remove' }).click();
    await undo.getByText('Removed the request for “C-file”.').waitFor();
    assert.deepEqual(await vault.command('list_record_requests'), []);
    await undo.getByRole('button', { name: 'Undo' }).click();
    await row.waitFor();
    assert.deepEqual(content(await vault.command('list_record_requests'), requestKeys), requestsBefore);

    // Without Undo the notice goes after about ten seconds and the removal stays.
    await row.getByRole('button', { name: 'Remove' }).click();
    await undo.waitFor();
    await undo.waitFor({ state: 'detached', timeout: 15_000 });
    assert.deepEqual(await vault.command('list_record_requests'), []);
    await page.close();
  });
});
