// Serial commands while a page is being read: `app_status` and
// `import_document` timed over --serve with nothing else running, then again
// while `ocr_page` reads a full scanned page over and over on another
// connection. Recognition takes seconds a page; a command that queues behind
// it waits for the rest of the page.
//
// Run on demand (never in CI):
//   QUILLBROOK_BIN=/path/to/quillbrook node bench/ocr_beside_commands.mjs
// CALLS (default 200 app_status, a quarter as many imports) changes the count;
// BUSY_SECONDS (default 120) bounds the phase with pages being read.
// Figures go to bench/README.md. The floor is each command with nothing
// running.

import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { command, launchBrowser, startServer } from '../tests/e2e/harness.mjs';
import { PASSWORD } from '../tests/e2e/steps.mjs';

const CALLS = Number(process.env.CALLS || 200);
// The reading phase ends after this long even if the counts are not reached:
// behind a page that takes tens of seconds, few calls get through.
const BUSY_SECONDS = Number(process.env.BUSY_SECONDS || 120);
const LINE =
  'The veteran reports constant ringing in both ears since service, worse at night, with trouble hearing speech in noise.';

/** One letter-size page at 200 dpi as a PNG: a picture of text. */
async function scannedPage() {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewportSize({ width: 1700, height: 2200 });
    const lines = Array.from({ length: 18 }, (_, i) => `<p>${i + 1}. ${LINE}</p>`).join('');
    await page.setContent(
      `<body style="margin:0;padding:160px;background:#fff;color:#111;font:34px/1.5 serif">` +
        `<h1 style="font-size:52px">Medical record</h1>${lines}</body>`,
    );
    return await page.screenshot({ type: 'png' });
  } finally {
    await browser.close();
  }
}

async function call(server, name, args) {
  const reply = await command(server, name, args);
  if (reply.status !== 200) throw new Error(`${name}: ${JSON.stringify(reply.body)}`);
  return reply.body;
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { n: sorted.length, p50: percentile(sorted, 50), p99: percentile(sorted, 99), max: sorted[sorted.length - 1] };
}

// Not the harness's `command`: its 10-second limit is shorter than a call
// queued behind a page can wait.
async function timed(server, name, args) {
  const started = performance.now();
  await postFresh(server, `/api/${name}`, JSON.stringify(args));
  return performance.now() - started;
}

/**
 * `app_status` and, every fourth call, `import_document`, one after the
 * other with 20 ms between them (as clicks are spread over the pages being
 * read), until both counts are reached or `seconds` have passed.
 */
async function measure(server, importArgs, seconds) {
  const status = [];
  const imports = [];
  const until = performance.now() + seconds * 1000;
  for (let i = 0; (status.length < CALLS || imports.length < CALLS / 4) && performance.now() < until; i += 1) {
    if (i % 4 === 3) imports.push(await timed(server, 'import_document', importArgs(i)));
    else status.push(await timed(server, 'app_status', {}));
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return { status: summary(status), imports: summary(imports) };
}

function postFresh(server, target, body) {
  return new Promise((resolve, reject) => {
    const req = http.request(
      {
        host: '127.0.0.1',
        port: server.port,
        method: 'POST',
        path: target,
        agent: false,
        headers: { 'X-Quillbrook-Secret': server.secret, 'Content-Type': 'application/json' },
      },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (chunk) => {
          text += chunk;
        });
        res.on('end', () => (res.statusCode === 200 ? resolve(text) : reject(new Error(`${target}: ${text}`))));
      },
    );
    req.on('error', reject);
    req.end(body);
  });
}

/** Reads `image` again and again until `stop()`; resolves with the pages read. */
function readContinuously(server, image) {
  let stopping = false;
  const body = JSON.stringify({ image: [...image] });
  const done = (async () => {
    let pages = 0;
    while (!stopping) {
      // A fresh connection each page, with no client time limit: a page can
      // take tens of seconds on a loaded machine.
      await postFresh(server, '/api/ocr_page', body);
      pages += 1;
    }
    return pages;
  })();
  return {
    async stop() {
      stopping = true;
      return done;
    },
  };
}

const image = await scannedPage();
const server = await startServer();
const folder = await mkdtemp(path.join(tmpdir(), 'quillbrook-bench-ocr-beside-'));
try {
  await call(server, 'setup', { password: PASSWORD });
  const source = path.join(folder, 'letter.pdf');
  await writeFile(source, Buffer.alloc(64 * 1024, 'x'));
  const importArgs = (i) => ({
    srcPath: source,
    new: { title: `Letter ${i}`, category: 'Other', docDate: null, notes: null, relatedConditionId: null },
  });
  const idle = await measure(server, importArgs, 600);
  const reader = readContinuously(server, image);
  await new Promise((resolve) => setTimeout(resolve, 3000)); // the engine loads, the first page is under way
  const started = performance.now();
  const busy = await measure(server, importArgs, BUSY_SECONDS);
  const seconds = (performance.now() - started) / 1000;
  const pages = await reader.stop();

  const row = (label, r) =>
    `${label}: app_status (n=${r.status.n}) p50 ${r.status.p50.toFixed(1)} ms, p99 ${r.status.p99.toFixed(1)} ms, max ` +
    `${r.status.max.toFixed(0)} ms; import_document (n=${r.imports.n}) p50 ${r.imports.p50.toFixed(1)} ms, p99 ` +
    `${r.imports.p99.toFixed(1)} ms, max ${r.imports.max.toFixed(0)} ms`;
  console.log(row('nothing running', idle));
  console.log(row(`reading pages (${pages} pages in ${seconds.toFixed(0)} s)`, busy));
  console.log(
    `ratio to nothing running: app_status p50 ${(busy.status.p50 / idle.status.p50).toFixed(1)}x, p99 ` +
      `${(busy.status.p99 / idle.status.p99).toFixed(1)}x; import_document p50 ` +
      `${(busy.imports.p50 / idle.imports.p50).toFixed(1)}x, p99 ${(busy.imports.p99 / idle.imports.p99).toFixed(1)}x`,
  );
} finally {
  await server.stop();
  await rm(folder, { recursive: true, force: true });
}
