// The "Benefits & conditions" panel on a real back end: the combined rating
// with a what-if row, the compensation that ignores it, a BAH lookup, the
// pay profile kept across closing the panel, and the benefits summary PDF.
//
// The PDF test prints through GTK: the server gets a display to print with.

import assert from 'node:assert/strict';
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pdfPageTexts, startWithVault } from './harness.mjs';
import { screenshot } from './steps.mjs';

// The built-in rate pack: 70 % for a veteran alone.
const SEVENTY_ALONE = '$1,808.45';

describe('benefits & conditions', () => {
  let vault;
  let outDir;

  before(async () => {
    vault = await startWithVault({ display: true, open: false });
    outDir = await mkdtemp(path.join(tmpdir(), 'quillbrook-benefits-'));
    for (const [name, rating, connected] of [
      ['Tinnitus', 30, true],
      ['PTSD', 50, false],
      ['Knee strain', null, false],
    ]) {
      const condition = await vault.command('create_condition', { name, isServiceConnected: connected });
      if (rating !== null) await vault.command('set_condition_rating', { id: condition.id, vaRating: rating, bilateralLimb: null });
    }
  });

  after(async () => {
    await vault?.stop();
    if (outDir) await rm(outDir, { recursive: true, force: true });
  });

  async function openPanel() {
    const page = await vault.openPage();
    await page.getByRole('button', { name: 'Benefits & conditions' }).click();
    const panel = page.getByTestId('panel-conditions');
    await panel.getByTestId('condition-row').first().waitFor();
    return { page, panel };
  }

  async function openCard(panel, title) {
    const toggle = panel.getByRole('button', { name: title });
    if ((await toggle.getAttribute('aria-expanded')) !== 'true') await toggle.click();
  }

  test('a what-if row moves the combined rating but not the compensation', async () => {
    const { page, panel } = await openPanel();
    const headline = panel.getByTestId('combined-headline');
    await assert.doesNotReject(headline.filter({ hasText: '70%' }).waitFor());
    assert.match(await headline.textContent(), /^70% 65 % before rounding$/);

    await openCard(panel, 'Combined rating (VA math)');
    await panel.getByRole('button', { name: '+ What-if row (not saved)' }).click();
    await panel.getByTestId('what-if-row').getByLabel('Rating').selectOption('40');
    await headline.filter({ hasText: 'incl. what-ifs' }).waitFor();
    assert.equal(await headline.textContent(), '80% 79 % before rounding · incl. what-ifs');

    await openCard(panel, 'Monthly compensation (published rates)');
    const pay = panel.getByTestId('pay-headline');
    await pay.waitFor();
    assert.equal(await pay.textContent(), `${SEVENTY_ALONE}/mo`);
    assert.match(await panel.getByTestId('pay-breakdown').textContent(), /^70% basic rate: \$1,808\.45$/);
    await screenshot(page, 'benefits-what-if');
    await page.close();
  });

  test('BAH for ZIP 99950, E-1 with dependants', async () => {
    const { page, panel } = await openPanel();
    await openCard(panel, 'BAH lookup (housing rates)');
    const zip = panel.getByPlaceholder('ZIP code');
    await zip.fill('99-9a5 0');
    assert.equal(await zip.inputValue(), '99950');
    await panel.getByLabel('Pay grade').selectOption('E-1');
    await zip.press('Enter');
    const amount = panel.getByTestId('bah-headline');
    await amount.waitFor();
    assert.equal(await amount.textContent(), '$2,646.00/mo');
    assert.match(await panel.getByTestId('bah-result').textContent(), /^KETCHIKAN, AK \(AK400\) · E-1 with dependents/);
    await page.close();
  });

  test('pay profile changes survive closing and reopening the panel', async () => {
    const { page, panel } = await openPanel();
    await openCard(panel, 'Monthly compensation (published rates)');
    const card = panel.getByTestId('pay-card');
    const spouse = card.getByRole('checkbox', { name: 'Spouse', exact: true });
    await assert.doesNotReject(card.getByLabel('Children under 18').and(page.locator(':enabled')).waitFor());
    await spouse.check();
    await card.getByLabel('Children under 18').selectOption('2');
    // Closed at once: the pending save is flushed, not dropped.
    await page.getByRole('button', { name: 'Close panel' }).click();
    await panel.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Benefits & conditions' }).click();
    const again = page.getByTestId('pay-card');
    await again.getByLabel('Children under 18').and(page.locator(':enabled')).waitFor();
    assert.equal(await again.getByRole('checkbox', { name: 'Spouse', exact: true }).isChecked(), true);
    assert.equal(await again.getByLabel('Children under 18').inputValue(), '2');
    const stored = JSON.parse(await vault.command('get_pay_profile'));
    assert.equal(stored.spouse, true);
    assert.equal(stored.childrenUnder18, 2);

    // Back to no dependants for the PDF test.
    await again.getByRole('checkbox', { name: 'Spouse', exact: true }).uncheck();
    await again.getByLabel('Children under 18').selectOption('0');
    await page.getByRole('button', { name: 'Close panel' }).click();
    // The flushed save is still on its way when the panel closes; closing the page now would drop it.
    for (let tries = 0; ; tries += 1) {
      const now = JSON.parse(await vault.command('get_pay_profile'));
      if (now.spouse === false && now.childrenUnder18 === 0) break;
      assert.ok(tries < 100, 'the reset profile is stored');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    await page.close();
  });

  test('the benefits summary PDF holds the rating, the conditions and the monthly total', async () => {
    const { page, panel } = await openPanel();
    const file = path.join(outDir, 'Benefits summary.pdf');
    vault.dialogs.save(file);
    await panel.getByRole('button', { name: 'Benefits summary PDF…' }).click();
    await panel.getByText(`Saved PDF to ${file}`).waitFor({ timeout: 30_000 });
    assert.ok((await stat(file)).size > 0);
    const asked = vault.dialogs.asked.at(-1);
    assert.deepEqual([asked.args.title, asked.args.defaultPath], ['Save benefits summary PDF', 'Benefits summary.pdf']);
    const pages = await pdfPageTexts(file);
    const text = pages.join('\n');
    for (const page of pages) assert.match(page, /Benefits Summary · Generated /);
    assert.match(text, /BENEFITS SUMMARY/i);
    // The statistics row: figures above their captions.
    assert.match(text, /^70% 2 \$1,808\.45\nCOMBINED RATING RATED CONDITIONS EST\. MONTHLY COMPENSATION$/m);
    for (const name of ['Tinnitus', 'PTSD']) assert.match(text, new RegExp(`${name} .*\\d0%`));
    assert.doesNotMatch(text, /Knee strain/);
    assert.match(text, /2 of 3 with a rating recorded/);
    assert.match(text, new RegExp(`Total per month ${SEVENTY_ALONE.replace(/[$.]/g, '\\$&')}`));
    await page.close();
  });

  test('the dashboard summary adds the pinned housing figure that wins to the monthly pay', async () => {
    // E-5 with dependants at 99950 is $2,868.00; the GI Bill pays 80 % of it.
    const pins = {
      bah: { zip: '99950', grade: 'E-1', withDependents: true },
      giBill: { zip: '99950', start: '2026-01-15', end: '2026-03-31', pct: 80 },
    };
    await vault.command('set_pay_profile', { json: JSON.stringify({ ...pins, vre: null }) });
    const page = await vault.openPage();
    await page.evaluate(() => localStorage.setItem('corvane.dashboard.layout.v1', JSON.stringify([{ id: 'benefits', visible: true }])));
    await page.reload();
    const card = page.getByTestId('benefits-summary');
    const total = card.locator('.dash-total dd');
    await total.waitFor();
    assert.equal(await card.getByRole('img', { name: 'Combined rating 70 percent' }).count(), 1);
    const figures = (await card.locator('.dash-figures').innerText()).replace(/\s+/g, ' ');
    assert.match(figures, new RegExp(`Est\\. Monthly Disability Payment ${SEVENTY_ALONE.replace(/[$.]/g, '\\$&')}/mo`));
    // The GI Bill estimate wins over the pinned BAH, whose E-1 rate never shows.
    assert.match(figures, /GI Bill housing ?School term Jan 15, 2026 to Mar 31, 2026 · 80% eligibility ?\$2,294\.40\/mo/);
    assert.doesNotMatch(figures, /\$2,646\.00/);
    assert.equal(await total.textContent(), '$4,102.85/mo');

    // A VR&E amount wins over both.
    await vault.command('set_pay_profile', { json: JSON.stringify({ ...pins, vre: { monthlyCents: 81284 } }) });
    await page.reload();
    await card.getByText('VR&E subsistence').waitFor();
    assert.equal(await card.locator('.dash-total dd').textContent(), '$2,621.29/mo');
    await screenshot(page, 'benefits-summary-card');
    await page.close();
  });
});
