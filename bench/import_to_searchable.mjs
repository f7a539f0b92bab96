// A 20-page scanned PDF from import to searchable, in a real browser: the
// import command, then "Make searchable" drawing each page with pdf.js at
// 2400 pixels and sending it to the back end's text recognition.
//
// Run on demand (never in CI), after the interface is built:
//   QUILLBROOK_BIN=/path/to/quillbrook node bench/import_to_searchable.mjs
// Figures go to bench/README.md. The floor is the recognition alone: the same
// pages rasterised by poppler (pdftoppm) to the same size and sent straight
// to `ocr_page`, with no drawing and no interface in between.

import { execFile } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { command, launchBrowser, startServer, useBuiltInterface } from '../tests/e2e/harness.mjs';
import { PASSWORD, waitForPhase } from '../tests/e2e/steps.mjs';

const PAGES = Number(process.env.PAGES || 20);
const LINE =
  'The veteran reports constant ringing in both ears since service, worse at night, with trouble hearing speech in noise.';

/** One page as a 200-dpi letter-size scan: a picture of text, no text layer. */
function pageHtml(number) {
  const lines = Array.from({ length: 18 }, (_, i) => `<p>${i + 1}. ${LINE}</p>`).join('');
  return `<body style="margin:0;padding:160px;background:#fff;color:#111;font:34px/1.5 serif">
    <h1 style="font-size:52px">Medical record, page ${number}</h1>${lines}</body>`;
}

async function scannedPdf(browser) {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 1700, height: 2200 });
  const images = [];
  for (let i = 1; i <= PAGES; i += 1) {
    await page.setContent(pageHtml(i));
    images.push((await page.screenshot({ type: 'jpeg', quality: 85 })).toString('base64'));
  }
  await page.setViewportSize({ width: 816, height: 1056 });
  await page.setContent(
    `<style>@page{size:letter;margin:0}body{margin:0}img{display:block;width:8.5in;height:11in;break-after:page}</style>` +
      images.map((data) => `<img src="data:image/jpeg;base64,${data}">`).join(''),
  );
  const pdf = await page.pdf({ format: 'Letter', printBackground: true, margin: { top: 0, right: 0, bottom: 0, left: 0 } });
  await page.close();
  return pdf;
}

async function call(server, name, args) {
  const reply = await command(server, name, args);
  if (reply.status !== 200) throw new Error(`${name}: ${JSON.stringify(reply.body)}`);
  return reply.body;
}

/** ocr_page of one large page can outlast the test harness's 10-second request limit. */
async function recognise(server, image) {
  const reply = await fetch(`${server.origin}/api/ocr_page`, {
    method: 'POST',
    headers: { 'X-Quillbrook-Secret': server.secret, 'Content-Type': 'application/json' },
    body: JSON.stringify({ image: [...image] }),
  });
  if (!reply.ok) throw new Error(`ocr_page: ${await reply.text()}`);
  return reply.json();
}

/** The recogniser alone over the same pages at 2400 pixels on the longer side. */
async function recognitionFloor(server, pdfPath, folder) {
  await promisify(execFile)('pdftoppm', ['-png', '-scale-to', '2400', pdfPath, path.join(folder, 'page')]);
  const files = (await readdir(folder)).filter((name) => name.startsWith('page') && name.endsWith('.png')).sort();
  const started = performance.now();
  for (const file of files) await recognise(server, await readFile(path.join(folder, file)));
  return { pages: files.length, ms: performance.now() - started };
}

const server = await startServer();
const browser = await launchBrowser();
const folder = await mkdtemp(path.join(tmpdir(), 'quillbrook-bench-ocr-'));
try {
  await useBuiltInterface(browser.context, server);
  await call(server, 'setup', { password: PASSWORD });
  const pdfPath = path.join(folder, 'scan.pdf');
  await writeFile(pdfPath, await scannedPdf(browser));

  const importStart = performance.now();
  const { id } = await call(server, 'import_document', {
    srcPath: pdfPath,
    new: { title: 'Scanned record', category: 'Other', extraCategories: [], tags: [] },
  });
  const importMs = performance.now() - importStart;

  // The page opens after the import, as after a restart: the strip offers the document.
  const page = await browser.newPage();
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.goto(server.url);
  await waitForPhase(page, 'unlocked');

  const strip = page.getByTestId('make-searchable');
  await strip.getByRole('button', { name: 'Make searchable' }).click({ timeout: 30_000 });
  const readStart = performance.now();
  await page.getByTestId('make-searchable-done').waitFor({ timeout: 30 * 60_000 });
  const readMs = performance.now() - readStart;
  const texts = await call(server, 'get_document_text', { id });
  await page.close();

  const floor = await recognitionFloor(server, pdfPath, folder);
  const total = importMs + readMs;
  console.log(
    JSON.stringify(
      {
        pages: PAGES,
        pagesWithText: texts.length,
        characters: texts.reduce((sum, text) => sum + text.length, 0),
        importMs: Math.round(importMs),
        readMs: Math.round(readMs),
        importToSearchableMs: Math.round(total),
        perPageMs: Math.round(readMs / PAGES),
        recognitionFloorMs: Math.round(floor.ms),
        floorPerPageMs: Math.round(floor.ms / floor.pages),
        ratio: Number((total / floor.ms).toFixed(2)),
      },
      null,
      2,
    ),
  );
} finally {
  await browser.close();
  await server.stop();
  await rm(folder, { recursive: true, force: true });
}
