// The list of 10,000 documents in Chromium over --serve: the interface the
// program itself serves (no request interception), unlocked from its own
// screen, timed from the click on Unlock to the first row of the list; then
// `list_documents` with an empty filter fetched from the page five times,
// with the headers the browser sends (it accepts brotli and gzip).
//
// Run on demand (never in CI):
//   QUILLBROOK_BIN=/path/to/quillbrook node bench/serve_document_list.mjs
// DOCUMENTS changes the count. Figures go to bench/README.md. The floor is
// the same call from Node, which asks for no compression.

import { command, launchBrowser, startServer } from '../tests/e2e/harness.mjs';
import { PASSWORD, unlockWith, waitForPhase } from '../tests/e2e/steps.mjs';

const COUNT = Number(process.env.DOCUMENTS || 10_000);
const CATEGORIES = ['VA Medical Records', 'Service Treatment Records', 'Financial', 'Other', 'Claim Correspondence'];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await startServer();
const browser = await launchBrowser();
try {
  await command(server, 'setup', { password: PASSWORD });
  const started = Date.now();
  for (let i = 0; i < COUNT; i += 1) {
    const reply = await command(server, 'create_document', {
      new: {
        title: `Document ${String(i).padStart(5, '0')}`,
        category: CATEGORIES[i % CATEGORIES.length],
        docDate: `20${String(10 + (i % 15)).padStart(2, '0')}-0${1 + (i % 9)}-1${i % 10}`,
        notes: i % 3 === 0 ? `Visit notes for record ${i}, follow-up in six weeks.` : null,
        tags: [`tag${i % 40}`, `batch${i % 3}`],
      },
    });
    if (reply.status !== 200) throw new Error(JSON.stringify(reply.body));
  }
  console.log(`created ${COUNT} documents in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  await command(server, 'lock');

  // The floor: the same list from Node, uncompressed whatever the server does.
  const floor = [];
  await command(server, 'unlock', { password: PASSWORD });
  for (let i = 0; i < 5; i += 1) {
    const t = performance.now();
    const reply = await command(server, 'list_documents', { filter: {} });
    floor.push(performance.now() - t);
    if (reply.body.length !== COUNT) throw new Error(`listed ${reply.body.length}`);
  }
  await command(server, 'lock');

  const page = await browser.newPage();
  await page.setViewportSize({ width: 1400, height: 1000 });
  await page.goto(server.url);
  await waitForPhase(page, 'locked');
  const clicked = performance.now();
  await unlockWith(page, PASSWORD);
  await page.getByTestId('document-row').first().waitFor({ timeout: 120_000 });
  const firstRows = performance.now() - clicked;

  const inPage = await page.evaluate(
    async ({ secret }) => {
      const times = [];
      let encoding = null;
      let bytes = 0;
      for (let i = 0; i < 5; i += 1) {
        const t = performance.now();
        const reply = await fetch('/api/list_documents', {
          method: 'POST',
          headers: { 'X-Quillbrook-Secret': secret, 'Content-Type': 'application/json' },
          body: JSON.stringify({ filter: {} }),
        });
        const text = await reply.text();
        times.push(performance.now() - t);
        encoding = reply.headers.get('content-encoding');
        bytes = text.length;
      }
      return { times, encoding, bytes };
    },
    { secret: server.secret },
  );
  console.log(
    JSON.stringify(
      {
        documents: COUNT,
        unlockToFirstRowsMs: Math.round(firstRows),
        listInPageMedianMs: Math.round(median(inPage.times)),
        listInPageMs: inPage.times.map(Math.round),
        contentEncoding: inPage.encoding,
        listBytes: inPage.bytes,
        floorFromNodeMedianMs: Math.round(median(floor)),
        ratioToFloor: +(median(inPage.times) / median(floor)).toFixed(2),
      },
      null,
      2,
    ),
  );
} finally {
  await browser.close();
  await server.stop();
}
