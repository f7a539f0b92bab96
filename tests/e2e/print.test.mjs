// Printing to PDF through the real GTK/WebKit path, from the desktop window
// and from a browser tab on `quillbrook --serve` (which prints with GTK when a
// display is present). Both print the interface's sample report; each PDF is
// read back with poppler's pdfinfo and pdftotext, page by page.
//
// Needs an X display: without one the harness starts its own Xvfb.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';
import {
  pdfPageCount,
  pdfPageTexts,
  pdfWordBoxes,
  QUILLBROOK_BIN,
  shownPhase,
  startWithVault,
  testDisplay,
} from './harness.mjs';

const run = promisify(execFile);

// What the sample report (web/src/print/sample.tsx) prints.
const FOOTER = 'Quillbrook sample report · Generated 2026 Jan 15';
const ENTRIES = 14;
const ROWS = 45;
// Texts of the on-screen interface (the setup screen is what a new home shows).
const SCREEN_TEXTS = ['Welcome to Quillbrook', 'Create encrypted vault', 'Master password', 'Loading…'];

// Letter in points, and the report margins: 0.85 in at the sides, 0.9 in at top and bottom.
const PAGE = { width: 612, height: 792 };
const MARGIN = { side: 0.85 * 72, top: 0.9 * 72, bottom: 0.9 * 72 };

const occurrences = (text, needle) => text.split(needle).length - 1;

/** Reads the printed sample back and checks it page by page. */
async function checkSamplePdf(file) {
  const { stdout: info } = await run('pdfinfo', [file]);
  const pageCount = await pdfPageCount(file);
  assert.match(info, /^Page size:\s+612 x 792 pts \(letter\)/m, info);
  assert.ok(pageCount >= 4, `the sample should span several pages, got ${pageCount}`);

  const texts = await pdfPageTexts(file);
  texts.forEach((text, i) => {
    assert.equal(occurrences(text, FOOTER), 1, `page ${i + 1} has the footer once:\n${text}`);
    for (const screen of SCREEN_TEXTS) assert.ok(!text.includes(screen), `page ${i + 1} shows "${screen}" from the screen`);
  });
  assert.match(texts[0], /SAMPLE REPORT/);
  assert.match(texts[0], /Claimant\s+Jane A\. Veteran/);
  assert.ok(!texts[0].includes('Sample entry 1:'), 'the cover stands on a page of its own');

  // Every entry and every table row is printed exactly once, each whole on one page.
  const all = texts.join('\n');
  for (let n = 1; n <= ENTRIES; n += 1) {
    assert.equal(occurrences(all, `Sample entry ${n}:`), 1, `entry ${n}`);
    // The entry's last line (dated the day after 2026-01-0n) is on the same page as its first.
    const recorded = `Recorded 2026-01-${String(n + 1).padStart(2, '0')} 21:`;
    const page = texts.find((t) => t.includes(`Sample entry ${n}:`));
    assert.ok(page.includes(recorded), `entry ${n} is not split across pages`);
  }
  for (let n = 1; n <= ROWS; n += 1) assert.equal(occurrences(all, `Sample document ${n}\n`) + occurrences(all, `Sample document ${n} `), 1, `row ${n}`);
  // The table's column heads repeat on every page the table continues on.
  for (const text of texts.filter((t) => t.includes('Sample document '))) assert.match(text, /TITLE CATEGORY DOCUMENT DATE/);
  assert.ok(texts.filter((t) => t.includes('Sample document ')).length >= 2, 'the table continues on a second page');
  assert.ok(texts.filter((t) => t.includes('Sample entry ')).length >= 2, 'the entries continue on a second page');

  // The text stays inside the margins, the body starts at the top margin and
  // each footer sits at the bottom margin.
  const pages = await pdfWordBoxes(file);
  assert.equal(pages.length, pageCount);
  const slack = 1.5;
  pages.forEach((page, i) => {
    assert.deepEqual([page.width, page.height], [PAGE.width, PAGE.height]);
    const xMin = Math.min(...page.words.map((w) => w.xMin));
    const xMax = Math.max(...page.words.map((w) => w.xMax));
    const yMin = Math.min(...page.words.map((w) => w.yMin));
    const yMax = Math.max(...page.words.map((w) => w.yMax));
    const where = `page ${i + 1}: text box ${xMin.toFixed(1)}–${xMax.toFixed(1)} × ${yMin.toFixed(1)}–${yMax.toFixed(1)}`;
    assert.ok(Math.abs(xMin - MARGIN.side) < 3, `${where}: left edge at the 0.85 in margin`);
    assert.ok(xMax <= PAGE.width - MARGIN.side + slack, `${where}: right margin kept`);
    assert.ok(yMin >= MARGIN.top - slack, `${where}: top margin kept`);
    assert.ok(yMax <= PAGE.height - MARGIN.bottom + slack, `${where}: bottom margin kept`);
    assert.ok(yMax >= PAGE.height - MARGIN.bottom - 12, `${where}: the footer sits at the bottom margin`);
    // The first word's top sits below the margin by the block's padding and the
    // font's line gap, which is taller with some fonts (DejaVu Sans): 16 pt
    // allows for that and still catches a page that starts a line or more down.
    if (i > 0) assert.ok(yMin <= MARGIN.top + 16, `${where}: the page's text starts at the top margin`);
  });
  return { pageCount, texts };
}

describe('printing the sample report to PDF', { timeout: 240_000 }, () => {
  let work;
  let display;

  before(async () => {
    display = await testDisplay();
    work = await mkdtemp(path.join(tmpdir(), 'quillbrook-print-'));
  });

  after(async () => {
    if (work) await rm(work, { recursive: true, force: true });
  });

  it('from the desktop window', async () => {
    const home = path.join(work, 'window-home');
    const dest = path.join(work, 'window out', 'nested', 'Sample Report.pdf');
    const env = {
      ...process.env,
      DISPLAY: display,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
    };
    const script = `return await window.__quillbrookPrintSample(${JSON.stringify(dest)})`;
    const { stdout } = await run('timeout', ['120', QUILLBROOK_BIN, '--self-test-js', script], { env });
    assert.equal(stdout.trim(), 'null', 'the print job reports success');
    assert.ok((await stat(dest)).size > 1000);
    await checkSamplePdf(dest);
  });

  it('from a browser tab on --serve, at a larger text size', async () => {
    const { browser, server, stop } = await startWithVault({ setup: false, display: true, open: false });
    try {
      const page = await browser.newPage();
      // The print must not depend on the text size the user reads at.
      await page.addInitScript(() => localStorage.setItem('corvane.zoom', '150'));
      await page.goto(server.url);
      assert.equal(await shownPhase(page), 'setup');
      const dest = path.join(work, 'served', 'Sample Report.pdf');
      const outcome = await page.evaluate((d) => window.__quillbrookPrintSample(d), dest);
      assert.equal(outcome, null);
      await checkSamplePdf(dest);
      // The print root is empty again and the screen is as it was.
      assert.equal(await page.locator('#print-root').innerHTML(), '');
      assert.equal(await shownPhase(page), 'setup');

      // A destination below a plain file: the folder error, as the job reports it.
      const blocked = await page.evaluate((d) => window.__quillbrookPrintSample(d), path.join(dest, 'x', 'y.pdf'));
      assert.equal(blocked, "Couldn't create the export folder: Not a directory");
    } finally {
      await stop();
    }
  });

  it('from --serve without a display: the PDF error', async () => {
    const { browser, server, stop } = await startWithVault({ setup: false, env: { DISPLAY: '', WAYLAND_DISPLAY: '' }, open: false });
    try {
      const page = await browser.newPage();
      await page.goto(server.url);
      assert.equal(await shownPhase(page), 'setup');
      const dest = path.join(work, 'headless', 'Sample Report.pdf');
      const outcome = await page.evaluate((d) => window.__quillbrookPrintSample(d), dest);
      assert.equal(outcome, 'PDF export failed: no display is available to print with.');
      await assert.rejects(stat(dest));
    } finally {
      await stop();
    }
  });
});
