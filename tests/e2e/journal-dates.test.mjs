// The journal, appointments and dates screens on an open vault: entries
// through the form and the calendar's day filter, the journal PDF and the
// appointment packet read back with pdftotext, an appointment's local time
// stored as UTC and its calendar file parsed by an independent reader, and a
// date from a letter reaching the "Claims & dates" card and the reminders.

import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { pdfPageTexts, startWithVault } from './harness.mjs';
import { screenshot, waitForPhase } from './steps.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const ICAL = createRequire(path.join(repo, 'web', 'package.json'))('ical.js');

/** The browser's zone: west of Greenwich, so local and UTC times differ. */
const ZONE = 'America/New_York';

describe('journal, appointments and dates', { timeout: 240_000 }, () => {
  let vault;
  let work;
  let page;
  let conditionId;

  before(async () => {
    work = await mkdtemp(path.join(tmpdir(), 'quillbrook-journal-'));
    vault = await startWithVault({ display: true, env: { TZ: ZONE }, open: false });
    conditionId = (await vault.command('create_condition', { name: 'Tinnitus', isServiceConnected: true })).id;
    page = await vault.browser.newPage();
    const cdp = await vault.context.newCDPSession(page);
    await cdp.send('Emulation.setTimezoneOverride', { timezoneId: ZONE });
    await page.goto(vault.server.url);
    await waitForPhase(page, 'unlocked');
  });

  after(async () => {
    await vault?.stop();
    if (work) await rm(work, { recursive: true, force: true });
  });

  /** Saves the next file to `file` and answers with what the page asked the save dialog for. */
  function answerSave(file) {
    vault.dialogs.save(file);
    const before = vault.dialogs.asked.length;
    return async () => {
      while (vault.dialogs.asked.length === before) await new Promise((resolve) => setTimeout(resolve, 50));
      return vault.dialogs.asked[before].args;
    };
  }

  /** Today and yesterday in the page's zone, and whether yesterday is in last month. */
  const days = () =>
    page.evaluate(() => {
      const key = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
      const now = new Date();
      const before = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
      return { today: key(now), yesterday: key(before), lastMonth: before.getMonth() !== now.getMonth() };
    });

  async function logEntry(panel, { date, description, rate }) {
    await panel.getByRole('button', { name: 'New entry' }).click();
    const form = panel.getByTestId('entry-form');
    await form.getByLabel('Date of symptoms').fill(date);
    await form.getByLabel('Condition').selectOption({ label: 'Tinnitus (service-connected)' });
    if (rate) await form.getByRole('checkbox', { name: 'Rate' }).check();
    await form.getByLabel('Description').fill(description);
    await form.getByLabel('Duration (hours)').fill('1.5');
    await form.getByRole('button', { name: 'Add entry' }).click();
    await form.waitFor({ state: 'detached' });
  }

  test('entries logged through the form fill the calendar; the day filter survives deleting its last entry', async () => {
    const { today, yesterday, lastMonth } = await days();
    await page.getByRole('button', { name: /^Symptom Journal/ }).click();
    const panel = page.getByRole('dialog', { name: 'Symptom Journal' });
    await panel.getByText('No entries yet. Log symptoms as they happen.', { exact: false }).waitFor();
    assert.equal(await panel.getByRole('button', { name: 'Export to PDF…' }).isDisabled(), true);

    await logEntry(panel, { date: today, description: 'Ringing in both ears after the morning drive.', rate: true });
    await logEntry(panel, { date: today, description: 'Could not follow a conversation at dinner.', rate: true });
    await logEntry(panel, { date: yesterday, description: 'Woke at night with a high tone.', rate: false });
    await panel.getByTestId('journal-heading').filter({ hasText: '3 entries' }).waitFor();
    await page.getByTestId('journal-badge').filter({ hasText: lastMonth ? '2' : '3' }).waitFor();

    // Two entries today and one yesterday: full tint and 0.25 + 0.75 × 1/2.
    const tint = (day) => panel.locator(`[data-day="${day}"] [data-testid="tint"]`).evaluate((el) => Number(el.style.opacity));
    assert.equal(await tint(today), 1);
    if (lastMonth) await panel.getByRole('button', { name: 'Previous month' }).click();
    else assert.equal(await tint(yesterday), 0.625);

    await panel.locator(`[data-day="${yesterday}"]`).click();
    await panel.getByTestId('journal-heading').filter({ hasText: /^Entries on / }).waitFor();
    assert.equal(await panel.getByTestId('entry-card').count(), 1);
    await screenshot(page, 'journal-day-filter');

    await panel.getByTestId('entry-card').getByRole('button', { name: 'Delete' }).click();
    const confirm = page.getByRole('dialog', { name: 'Delete this entry?' });
    await confirm.getByText('will be permanently removed.', { exact: false }).waitFor();
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await panel.getByTestId('journal-empty').waitFor();
    assert.match(await panel.getByTestId('journal-heading').textContent(), /^Entries on /);
    await panel.getByRole('button', { name: /^Clear day filter \(/ }).click();
    await panel.getByTestId('journal-heading').filter({ hasText: '2 entries' }).waitFor();
  });

  test('the journal PDF has its cover, its entries and the footer on every page', async () => {
    const panel = page.getByRole('dialog', { name: 'Symptom Journal' });
    const file = path.join(work, 'journal', 'Symptom Journal - Jane A. Veteran.pdf');

    await panel.getByRole('button', { name: 'Export to PDF…' }).click();
    let dialog = page.getByRole('dialog', { name: 'Export journal to PDF' });
    await dialog.getByLabel('From').fill('2999-01-01');
    await dialog.getByRole('button', { name: 'Choose location & save' }).click();
    await panel.getByText('No entries match those filters. Nothing to export.').waitFor();

    await panel.getByRole('button', { name: 'Export to PDF…' }).click();
    dialog = page.getByRole('dialog', { name: 'Export journal to PDF' });
    await dialog.getByLabel('Name on cover page').fill('  Jane A. Veteran ');
    const asked = answerSave(file);
    await dialog.getByRole('button', { name: 'Choose location & save' }).click();
    assert.deepEqual(await asked(), {
      title: 'Save journal PDF',
      defaultPath: 'Symptom Journal - Jane A. Veteran.pdf',
      filters: [{ name: 'PDF', extensions: ['pdf'] }],
    });
    await Promise.race([
      panel.getByText(`Saved PDF to ${file}`).waitFor({ timeout: 90_000 }),
      panel.getByRole('alert').waitFor({ timeout: 90_000 }).then(async () => assert.fail(await panel.getByRole('alert').textContent())),
    ]);
    assert.equal(await page.evaluate(() => localStorage.getItem('corvane.claimantName')), 'Jane A. Veteran');

    const pages = await pdfPageTexts(file);
    assert.match(pages[0], /SYMPTOM JOURNAL/);
    assert.match(pages[0], /Claimant\s+Jane A\. Veteran/);
    assert.match(pages[0], /Date range\s+All entries/);
    assert.match(pages[0], /Total entries\s+2/);
    const body = pages.slice(1).join('\n');
    assert.match(body, /1\. .*Tinnitus · Severity 5\/10 · 1\.5 hr/);
    assert.match(body, /Ringing in both ears after the morning drive\./);
    assert.match(body, /Recorded /);
    pages.forEach((text, i) =>
      assert.match(text, /Symptom Journal · Jane A\. Veteran · Generated \d{4} \w{3} \d{1,2}/, `footer on page ${i + 1}`),
    );
    await page.getByRole('button', { name: 'Close panel' }).click();
  });

  test('an appointment typed in local time is stored in UTC, exports to .ics and prints its packet', async () => {
    const when = await page.evaluate(() => {
      const d = new Date();
      d.setDate(d.getDate() + 2);
      const key = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
      return { local: `${key}T10:30`, utc: new Date(d.getFullYear(), d.getMonth(), d.getDate(), 10, 30).toISOString() };
    });
    assert.notEqual(when.utc.slice(11, 16), '10:30', 'the browser runs west of Greenwich');

    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Go to a section, or search your documents' }).fill('appointments');
    await page.keyboard.press('Enter');
    const panel = page.getByRole('dialog', { name: 'Appointments' });
    await panel.getByText('No upcoming appointments.').waitFor();
    await panel.getByRole('button', { name: 'New appointment' }).click();
    const form = panel.getByTestId('appointment-form');
    await form.getByRole('button', { name: 'Add appointment' }).click();
    await form.getByText('Please enter a title.').waitFor();
    await form.getByLabel('Title').fill('Knee / hip C&P');
    await form.getByLabel('Type').selectOption('C&P Exam');
    await form.getByLabel('Date & time').fill(when.local);
    await form.getByLabel('Location').fill('VA clinic, room 2');
    await form.getByLabel('Related condition').selectOption({ label: 'Tinnitus' });
    await form.getByLabel('Before: what to bring or mention').fill('Hearing test results');
    await form.getByRole('button', { name: 'Add appointment' }).click();
    await panel.getByTestId('appointments-upcoming').getByText('Upcoming (1)').waitFor();

    const stored = await vault.command('list_appointments', {});
    assert.equal(stored.length, 1);
    assert.equal(stored[0].scheduledAt, when.utc);
    assert.equal(stored[0].relatedConditionId, conditionId);

    const card = panel.getByTestId('appointment-card');
    await card.getByText('re: Tinnitus', { exact: false }).waitFor();
    const ics = path.join(work, 'appointment.ics');
    let asked = answerSave(ics);
    await card.getByRole('button', { name: 'Export .ics' }).click();
    assert.deepEqual(await asked(), {
      title: 'Export appointment (.ics)',
      defaultPath: 'Knee _ hip C&P.ics',
      filters: [{ name: 'Calendar', extensions: ['ics'] }],
    });
    await panel.getByText(`Saved ${ics}`).waitFor();
    const event = new ICAL.Event(new ICAL.Component(ICAL.parse(await readFile(ics, 'utf8'))).getFirstSubcomponent('vevent'));
    assert.equal(event.summary, 'Knee / hip C&P');
    assert.equal(event.location, 'VA clinic, room 2');
    assert.equal(event.startDate.toJSDate().toISOString(), when.utc);

    const packet = path.join(work, 'packet.pdf');
    asked = answerSave(packet);
    await card.getByRole('button', { name: 'Prep PDF' }).click();
    assert.equal((await asked()).defaultPath, 'Appointment packet - Knee _ hip C&P.pdf');
    await panel.getByText(`Saved ${packet}`).waitFor({ timeout: 60_000 });
    const pages = await pdfPageTexts(packet);
    assert.match(pages[0], /APPOINTMENT PACKET/);
    assert.match(pages[0], /Journal entries\s+2\s+included/);
    assert.match(pages[0], /Hearing test results/);
    assert.match(pages.join('\n'), /Symptom journal: Tinnitus/);
    pages.forEach((text, i) => assert.match(text, /Appointment Packet · Knee \/ hip C&P · Generated/, `footer on page ${i + 1}`));
    await screenshot(page, 'appointments-panel');
    await page.getByRole('button', { name: 'Close panel' }).click();
  });

  test('a date from a letter three days ahead shows in "Claims & dates" and in the reminders', async () => {
    const inThree = await page.evaluate(() => {
      const d = new Date();
      d.setDate(d.getDate() + 3);
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    });
    const card = page.getByTestId('claim-dates-card');
    // The card's actions sit in its title row, beside the heading.
    await page.getByTestId('card-deadlines').getByRole('button', { name: '+ Add' }).click();
    const form = card.getByTestId('claim-date-form');
    await form.getByText('A letter gave me a date').click();
    await form.getByLabel('What is it?').fill('Evidence due to VA');
    await form.getByLabel('Date on the letter').fill(inThree);
    await form.getByRole('button', { name: 'Add' }).click();
    const row = card.getByTestId('claim-date');
    await row.getByText('in 3 days').waitFor();
    await page.getByTestId('reminders').getByText('Evidence due to VA due in 3 days', { exact: false }).waitFor();
  });
});
