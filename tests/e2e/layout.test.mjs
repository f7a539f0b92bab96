// The main screens read at a glance on a realistic vault: the header, the
// notices, the document list, charts, Settings and long titles, measured at
// 1280 and 900 pixels wide and at 200 % text, with screenshots of each in
// both themes for people to look at.

import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fillClaimFile, LONG_TITLE } from './claimFile.mjs';
import { startWithVault } from './harness.mjs';
import { ARTIFACTS, createVault, screenshot } from './steps.mjs';

const SIZES = [
  { width: 1280, zoom: 100, rows: 1 },
  { width: 900, zoom: 100, rows: 2 },
  { width: 1280, zoom: 200, rows: 2 },
];

/** Rows the header's pieces sit in: their tops, grouped when closer than half a button. */
function headerRows(page) {
  return page.evaluate(() => {
    const header = document.querySelector('[data-testid="frame-header"]');
    const pieces = [header.querySelector('.brand'), header.querySelector('.header-search-slot'), ...header.querySelectorAll('nav .btn')];
    const tops = pieces.map((piece) => piece.getBoundingClientRect().top).sort((a, b) => a - b);
    const half = header.querySelector('nav .btn').getBoundingClientRect().height / 2;
    return tops.filter((top, i) => i === 0 || top - tops[i - 1] > half).length;
  });
}

/** The header search's examples, shown in turn (the wording table's SEARCH_PLACEHOLDERS). */
const SEARCH_EXAMPLES = ['Search documents…', 'Try “DD-214”', 'Try “C&P exam”', 'Try “October 2024”', 'Try “nexus letter”', 'Try “back pain”', 'Try “award letter”'];

/**
 * The header search's placeholder, measured where the engine sets it: the
 * field's own shadow part, reached through the DevTools protocol (the page
 * cannot see it). Each example is put in turn as the placeholder; returns
 * those whose scroll width is larger than their client width.
 */
async function cutSearchExamples(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { root } = await cdp.send('DOM.getDocument', { depth: -1, pierce: true });
    const find = (node, test) => {
      if (test(node)) return node;
      for (const child of [...(node.children ?? []), ...(node.shadowRoots ?? [])]) {
        const found = find(child, test);
        if (found) return found;
      }
      return null;
    };
    const attribute = (node, name) => {
      const at = (node.attributes ?? []).indexOf(name);
      return at >= 0 && at % 2 === 0 ? node.attributes[at + 1] : null;
    };
    const input = find(root, (node) => attribute(node, 'data-testid') === 'header-search');
    const placeholder = find(input, (node) => attribute(node, 'pseudo') === '-webkit-input-placeholder');
    const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: placeholder.backendNodeId });
    const { result } = await cdp.send('Runtime.callFunctionOn', {
      objectId: object.objectId,
      returnByValue: true,
      arguments: [{ value: SEARCH_EXAMPLES }],
      functionDeclaration: `function (examples) {
        const field = this.getRootNode().host;
        const shown = field.placeholder;
        const cut = [];
        for (const text of examples) {
          field.placeholder = text;
          if (this.scrollWidth > this.clientWidth) cut.push(text + ': ' + this.scrollWidth + ' > ' + this.clientWidth);
        }
        field.placeholder = shown;
        return cut;
      }`,
    });
    return result.value;
  } finally {
    await cdp.detach();
  }
}

/** Elements that stick out of the window sideways (visible ones only), and whether the page scrolls sideways. */
function sidewaysOverflow(page) {
  return page.evaluate(() => {
    const wide = [];
    for (const element of document.querySelectorAll('body *')) {
      const box = element.getBoundingClientRect();
      // Helpers kept out of sight (live regions and the like) are a pixel or two.
      if (box.width <= 2 || box.height <= 2) continue;
      if (box.right > window.innerWidth + 1 || box.left < -1) {
        wide.push(`${element.tagName.toLowerCase()}.${[...element.classList].join('.')} ${Math.round(box.left)}–${Math.round(box.right)}`);
      }
    }
    return { wide: wide.slice(0, 8), scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth };
  });
}

/** Words of the matched elements that the layout split over two lines. */
function brokenWords(page, selector) {
  return page.evaluate((css) => {
    const broken = [];
    for (const element of document.querySelectorAll(css)) {
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        // A hyphen is a fair place to break ("higher-" / "level").
        for (const match of node.data.matchAll(/[^\s-]+/g)) {
          const range = document.createRange();
          range.setStart(node, match.index);
          range.setEnd(node, match.index + match[0].length);
          const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
          // A token wider than its column may break; nothing else.
          if (lines.size > 1 && range.getBoundingClientRect().width < element.getBoundingClientRect().width) broken.push(match[0]);
        }
      }
    }
    return broken;
  }, selector);
}

describe('layout at a glance', () => {
  let vault;
  let ids;

  before(async () => {
    vault = await startWithVault({ open: false });
    ids = await fillClaimFile(vault);
  });

  after(async () => {
    await vault?.stop();
  });

  /** A tab on the dashboard at the size, text size and theme given, its list loaded. */
  async function frameAt({ width, height = 800, zoom = 100, theme = 'light' }) {
    const page = await vault.browser.newPage();
    await page.setViewportSize({ width, height });
    await page.emulateMedia({ colorScheme: theme, reducedMotion: 'reduce' });
    await page.addInitScript((percent) => localStorage.setItem('corvane.zoom', String(percent)), zoom);
    await page.goto(vault.server.url);
    await page.getByTestId('document-row').first().waitFor();
    await page.getByTestId('make-searchable').waitFor({ state: 'attached' });
    return page;
  }

  test('the header: one row at 1280 px, at most two at 900 px and 200 % text, its search examples uncut, and it stays at the top', async () => {
    for (const size of SIZES) {
      for (const theme of ['light', 'dark']) {
        const page = await frameAt({ ...size, theme });
        const name = `${size.width}px ${size.zoom}% ${theme}`;
        assert.ok((await headerRows(page)) <= size.rows, `${name}: header in ${await headerRows(page)} rows`);
        assert.deepEqual(await cutSearchExamples(page), [], `${name}: search examples cut`);
        await screenshot(page, `layout-dashboard-${size.width}-${size.zoom}-${theme}`);
        await page.evaluate(() => window.scrollTo(0, 900));
        const { scrolled, top } = await page.evaluate(() => ({
          scrolled: window.scrollY,
          top: document.querySelector('[data-testid="frame-header"]').getBoundingClientRect().top,
        }));
        assert.ok(scrolled > 0, `${name}: the page scrolls`);
        assert.equal(Math.round(top), 0, `${name}: the header stays at the top`);
        await page.close();
      }
    }
  });

  test('with all four notices showing, each takes one line and the first card starts in the top half', async () => {
    const page = await frameAt({ width: 1280, height: 800 });
    const notices = page.getByTestId('notices');
    for (const id of ['reminders', 'getting-started', 'backup-reminder', 'make-searchable']) {
      assert.ok(await notices.getByTestId(id).isVisible(), `${id} shows`);
    }
    const heights = await notices.evaluate((element) => [...element.children].map((child) => child.getBoundingClientRect().height));
    const button = await page.getByRole('button', { name: 'Edit page' }).evaluate((element) => element.getBoundingClientRect().height);
    assert.ok(heights.every((height) => height < 1.5 * button), `one line each: ${heights}`);
    const firstCard = await page.locator('.dash-card').first().evaluate((element) => element.getBoundingClientRect().top);
    assert.ok(firstCard < 400, `the first card starts at y = ${firstCard}`);
    assert.equal(await page.getByRole('button', { name: 'All notices' }).isVisible(), false, 'nothing folded when wide');
    await page.close();

    // At 200 % each notice wraps over lines: the first shows, the others behind "All notices".
    const large = await frameAt({ width: 1280, zoom: 200 });
    const shown = () => large.getByTestId('notices').locator(':scope > *').evaluateAll((items) => items.filter((item) => item.checkVisibility()).length);
    assert.equal(await shown(), 1);
    await large.getByRole('button', { name: 'All notices' }).click();
    assert.equal(await shown(), 4);
    await large.screenshot({ path: await artifact('layout-notices-200-open') });
    await large.getByRole('button', { name: 'Fewer notices' }).click();
    assert.equal(await shown(), 1);
    await large.evaluate(() => window.scrollTo(0, 0));
    await large.screenshot({ path: await artifact('layout-notices-200') });
    await large.close();
  });

  test("every card's actions sit at the right end of its title row, in the interface's own typeface", async () => {
    const page = await frameAt({ width: 1280 });
    const placed = await page.locator('.dash-card').evaluateAll((cards) =>
      cards.flatMap((card) => {
        const actions = card.querySelector('.dash-card-header > .card-actions');
        if (actions === null || actions.childElementCount === 0) return [];
        const title = card.querySelector('.dash-card-header h2').getBoundingClientRect();
        const box = actions.getBoundingClientRect();
        const header = card.querySelector('.dash-card-header').getBoundingClientRect();
        return [{ card: card.dataset.testid, beside: box.top < title.bottom && box.bottom > title.top, right: Math.round(header.right - box.right) }];
      }),
    );
    assert.deepEqual(
      placed.map(({ card }) => card).sort(),
      ['card-appointments', 'card-deadlines', 'card-documents', 'card-recordRequests'],
    );
    assert.ok(placed.every((card) => card.beside && card.right === 0), JSON.stringify(placed));

    // Inter comes with the interface (the policy allows no other source), and nothing falls back.
    const font = await page.evaluate(async () => {
      await document.fonts.ready;
      return { family: getComputedStyle(document.body).fontFamily, loaded: document.fonts.check('600 18px "Inter Variable"') };
    });
    assert.match(font.family, /^"Inter Variable", /);
    assert.equal(font.loaded, true);
    await page.close();
  });

  test('the first screen after setup opens at the top, with one level-one heading', async () => {
    const fresh = await startWithVault({ setup: false });
    try {
      const { page } = fresh;
      await page.setViewportSize({ width: 1280, height: 800 });
      await createVault(page);
      await page.getByTestId('welcome-guide').waitFor();
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => window.scrollY), 0);
      assert.deepEqual(await page.getByRole('heading', { level: 1 }).allTextContents(), ['Quillbrook']);
      await screenshot(page, 'layout-after-setup');
    } finally {
      await fresh.stop();
    }
  });

  test('the document list grows with the page; at 200 % its filters fold away and no word is split', async () => {
    for (const theme of ['light', 'dark']) {
      const page = await frameAt({ width: 1280, zoom: 200, theme });
      const card = page.getByTestId('card-documents');
      assert.equal(await card.getByTestId('document-row').count(), 13, 'every row is in the page');
      assert.equal(await card.getByTestId('document-scroller').getAttribute('data-in-page'), 'true');
      assert.equal(await card.getByRole('group', { name: 'Categories' }).isVisible(), false, 'filters folded away');
      await card.getByRole('button', { name: 'Filters' }).click();
      await card.getByRole('group', { name: 'Categories' }).waitFor();
      assert.deepEqual(await brokenWords(page, '.doc-title, .doc-cell-category, .facet-name, .tile-title, .timeline__title'), []);
      assert.deepEqual(await sidewaysOverflow(page), { wide: [], scrolls: false });
      await card.scrollIntoViewIfNeeded();
      await screenshot(page, `layout-documents-200-${theme}`);
      await page.close();
    }
    const page = await frameAt({ width: 900 });
    assert.deepEqual(await brokenWords(page, '.doc-title, .doc-cell-category, .facet-name, .tile-title, .timeline__title'), []);
    await page.close();
  });

  test('at 200 % text nothing on the main screens is wider than the window', async () => {
    const page = await frameAt({ width: 1280, zoom: 200 });
    const screens = [
      ['dashboard', async () => {}],
      ['settings', () => page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Settings' }).click()],
      ['journal', () => page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: /Symptom Journal/ }).click()],
      ['conditions', () => page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Benefits & conditions' }).click()],
      ['export', () => page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Export files' }).click()],
    ];
    for (const [name, open] of screens) {
      await open();
      await page.waitForTimeout(200);
      assert.deepEqual(await sidewaysOverflow(page), { wide: [], scrolls: false }, name);
      // An open dialog or panel sits wholly inside the window (its own content scrolls).
      const outside = await page.evaluate(() =>
        [...document.querySelectorAll('dialog[open]')].filter((dialog) => {
          const box = dialog.getBoundingClientRect();
          return box.top < -1 || box.left < -1 || box.bottom > window.innerHeight + 1 || box.right > window.innerWidth + 1;
        }).length,
      );
      assert.equal(outside, 0, `${name}: a dialog runs past the window`);
      await page.screenshot({ path: await artifact(`layout-${name}-200`) });
      if (name !== 'dashboard') await page.keyboard.press('Escape');
      await page.locator('dialog[open]').waitFor({ state: 'detached' });
    }
    await page.close();
  });

  test("a 300-character title keeps the drawer's ✕ inside the window and the featured tile to two lines", async () => {
    assert.equal(LONG_TITLE.length, 300);
    for (const zoom of [100, 200]) {
      const page = await frameAt({ width: 1280, zoom });
      const tile = page.getByTestId('featured-tile').filter({ hasText: LONG_TITLE.slice(0, 40) });
      assert.equal(await tile.getByRole('button').first().getAttribute('title'), LONG_TITLE);
      // Boxes are measured zoomed, line heights are not.
      const lines = await tile.locator('.tile-title').evaluate((element) => {
        const zoom = Number(getComputedStyle(document.documentElement).zoom) || 1;
        return element.getBoundingClientRect().height / (parseFloat(getComputedStyle(element).lineHeight) * zoom);
      });
      assert.ok(lines <= 2.1, `tile title in ${lines} lines`);

      await tile.getByRole('button').first().click();
      const close = page.getByRole('dialog').getByRole('button', { name: 'Close details' });
      await close.waitFor();
      const box = await close.evaluate((element) => {
        const rect = element.getBoundingClientRect();
        return { left: rect.left, right: rect.right, top: rect.top, width: window.innerWidth };
      });
      assert.ok(box.left >= 0 && box.right <= box.width && box.top >= 0, `✕ at ${JSON.stringify(box)}`);
      await page.screenshot({ path: await artifact(`layout-drawer-long-title-${zoom}`) });
      await close.click();
      await page.close();
    }
  });

  test('charts: labels of at least 12 px, each entry on hover and from the keyboard, a key for coverage', async () => {
    for (const theme of ['light', 'dark']) {
      const page = await frameAt({ width: 1280, theme });
      await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: /Symptom Journal/ }).click();
      const journal = page.getByRole('dialog', { name: 'Symptom Journal' });
      await journal.getByLabel('Condition').selectOption({ index: 1 });
      const plot = journal.getByTestId('trend-plot');
      await plot.waitFor();
      const sizes = await journal.locator('.trend-axis').evaluateAll((labels) => labels.map((label) => parseFloat(getComputedStyle(label).fontSize)));
      assert.ok(sizes.length >= 5 && sizes.every((size) => size >= 12), `trend labels ${sizes}`);

      // The journal's severities run 3, 5, 4, 6, 7, 5, 8, 6: focus starts on the latest.
      await plot.focus();
      const tip = journal.getByTestId('trend-tip');
      assert.match(await tip.textContent(), /: severity 6 of 10$/);
      await page.keyboard.press('ArrowLeft');
      assert.match(await tip.textContent(), /: severity 8 of 10$/);
      await page.keyboard.press('Home');
      assert.match(await tip.textContent(), /: severity 3 of 10$/);
      const box = await plot.boundingBox();
      await page.mouse.move(box.x + box.width - 2, box.y + box.height / 2);
      assert.match(await tip.textContent(), /: severity 6 of 10$/);

      // A chosen day is solid; days with entries carry a tint and a dot, never the same fill.
      const entryDays = journal.locator('[data-day]:not([data-count="0"])');
      await entryDays.first().click();
      const looks = await journal.locator('[data-day]').evaluateAll((days) =>
        days
          .filter((day) => day.dataset.count !== '0')
          .map((day) => ({
            selected: day.getAttribute('aria-pressed') === 'true',
            fill: getComputedStyle(day.getAttribute('aria-pressed') === 'true' ? day : day.querySelector('.jcal-tint')).backgroundColor,
            dot: day.querySelector('.jcal-dot') !== null,
          })),
      );
      const chosen = looks.find((look) => look.selected);
      const others = looks.filter((look) => !look.selected);
      assert.ok(chosen && others.length > 0 && others.every((look) => look.dot && look.fill !== chosen.fill), JSON.stringify(looks));
      await page.screenshot({ path: await artifact(`layout-journal-${theme}`) });
      if (theme === 'light') {
        // Forced colours drop the tint: the dot marks entries, the system highlight the chosen day.
        await page.emulateMedia({ forcedColors: 'active' });
        await journal.getByTestId('journal-calendar').screenshot({ path: await artifact('layout-journal-calendar-forced-colors') });
        const forced = await journal.locator('[aria-pressed="true"][data-day]').evaluate((day) => getComputedStyle(day).backgroundColor);
        const plain = await journal.locator('[data-day]:not([data-count="0"])[aria-pressed="false"]').first().evaluate((day) => getComputedStyle(day).backgroundColor);
        assert.notEqual(forced, plain);
        await page.emulateMedia({ forcedColors: 'none' });
      }
      await page.keyboard.press('Escape');

      await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Benefits & conditions' }).click();
      const panel = page.getByRole('dialog', { name: 'Benefits & conditions' });
      const coverage = panel.getByTestId('coverage-card');
      if (!(await coverage.isVisible())) await panel.getByRole('button', { name: /coverage/i }).first().click();
      await coverage.getByTestId('coverage-chart').waitFor();
      assert.deepEqual(await coverage.getByRole('list', { name: 'Key' }).getByRole('listitem').allTextContents(), [
        'In service',
        '6 months or more without a dated document',
        'A month with a dated document',
      ]);
      const ends = await coverage.locator('.coverage-ends span').evaluateAll((labels) => labels.map((label) => parseFloat(getComputedStyle(label).fontSize)));
      assert.ok(ends.length === 2 && ends.every((size) => size >= 12), `coverage labels ${ends}`);
      assert.match(await coverage.getByTestId('coverage-chart').getAttribute('aria-label'), /^Coverage from /);
      await coverage.getByTestId('coverage-chart').scrollIntoViewIfNeeded();

      // Tab reaches the bars after "+ Add service period"; the arrow keys step through them, each with a ring.
      const coverageTip = coverage.getByTestId('coverage-tip');
      await coverage.getByRole('button', { name: '+ Add service period' }).focus();
      await page.keyboard.press('Tab');
      assert.equal(await coverageTip.textContent(), 'In service: Jan, 2005 to Jun, 2009 (53 months)');
      await page.keyboard.press('ArrowRight');
      assert.match(await coverageTip.textContent(), /^No dated documents: Jan, 2005 to \w+, 20\d\d \(\d+ months\)$/);
      const ring = await page.evaluate(() => {
        const bar = document.activeElement;
        return { bar: bar.dataset.testid, visible: bar.matches(':focus-visible'), outline: getComputedStyle(bar).outlineStyle };
      });
      assert.deepEqual(ring, { bar: 'coverage-bar', visible: true, outline: 'solid' });
      await page.screenshot({ path: await artifact(`layout-coverage-${theme}`) });
      const last = coverage.getByTestId('coverage-bar').last();
      const lastBox = await last.boundingBox();
      await page.mouse.move(lastBox.x + lastBox.width / 2, lastBox.y + lastBox.height / 2);
      assert.equal(await coverageTip.textContent(), await last.getAttribute('aria-label'));
      await page.close();
    }
  });

  test('Settings: a row of groups that jumps to each and shows where you are, from the keyboard too', async () => {
    const page = await frameAt({ width: 1280 });
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Settings' }).click();
    const panel = page.getByRole('dialog', { name: 'Settings' });
    const groups = panel.getByRole('navigation', { name: 'Settings groups' });
    assert.deepEqual(await groups.getByRole('button').allTextContents(), ['Security', 'Backups', 'Phone', 'Appearance', 'About']);
    const current = () => groups.locator('[aria-current="true"]').textContent();
    assert.equal(await current(), 'Security');

    await groups.getByRole('button', { name: 'Appearance' }).focus();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('[aria-current="true"]')?.textContent === 'Appearance');
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('data-group')), 'appearance');
    assert.ok(await panel.getByRole('heading', { name: 'Appearance', exact: true }).isVisible());
    await page.screenshot({ path: await artifact('layout-settings-appearance') });

    // Scrolling by hand moves the mark too.
    await panel.getByRole('heading', { name: 'Backup & restore' }).scrollIntoViewIfNeeded();
    await panel.locator('.side-panel-body').evaluate((body) => {
      body.scrollTop = document.getElementById('settings-group-backups').offsetTop - body.offsetTop;
    });
    await page.waitForFunction(() => document.querySelector('[aria-current="true"]')?.textContent === 'Backups');
    await page.close();
  });
});

/** Where a shot of the window as the user sees it goes (fixed dialogs are cut from full-page shots). */
async function artifact(name) {
  await mkdir(ARTIFACTS, { recursive: true });
  return path.join(ARTIFACTS, `${name}.png`);
}
