// Unlock to the first rows of the document list in the desktop window (GTK,
// WebKitGTK, the quillbrook:// scheme) with 10,000 documents, and where the
// time goes: every command the page sends while it opens, with its time and
// size as the page saw them. Floor: the same commands sent one after the
// other from a script in the same page, with nothing drawn.
//
// Run on demand (never in CI), with a display (DISPLAY=:99 under Xvfb):
//   QUILLBROOK_BIN=/path/to/quillbrook node bench/window_first_rows.mjs
// DOCUMENTS changes the count; KEEP_HOME=/some/folder keeps (and reuses) the
// vault, which takes minutes to fill.

import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { command, QUILLBROOK_BIN, startServer } from '../tests/e2e/harness.mjs';
import { PASSWORD } from '../tests/e2e/steps.mjs';

const COUNT = Number(process.env.DOCUMENTS || 10_000);
const CATEGORIES = ['VA Medical Records', 'Service Treatment Records', 'Financial', 'Other', 'Claim Correspondence'];

async function fillVault() {
  const keep = process.env.KEEP_HOME;
  const env = keep
    ? {
        HOME: keep,
        XDG_CONFIG_HOME: `${keep}/.config`,
        XDG_DATA_HOME: `${keep}/.local/share`,
        XDG_CACHE_HOME: `${keep}/.cache`,
      }
    : {};
  if (keep && existsSync(`${keep}/.local/share/app.corvane.desktop`)) return env;
  const server = await startServer({ keepHome: true, env });
  await command(server, 'setup', { password: PASSWORD });
  for (let i = 0; i < COUNT; i += 1) {
    const reply = await command(server, 'create_document', {
      new: {
        title: `Document ${String(i).padStart(5, '0')}`,
        category: CATEGORIES[i % CATEGORIES.length],
        docDate: `20${String(10 + (i % 15)).padStart(2, '0')}-0${1 + (i % 9)}-1${i % 10}`,
        tags: [`tag${i % 40}`, `batch${i % 3}`],
      },
    });
    if (reply.status !== 200) throw new Error(JSON.stringify(reply.body));
  }
  await command(server, 'lock');
  await server.stop();
  return server.env;
}

// The body of an async function run in the window's page once it has loaded.
const script = `
  const calls = [];
  const realFetch = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const url = String(input instanceof Request ? input.url : input);
    const started = performance.now();
    const reply = await realFetch(input, init);
    if (!url.includes('/api/')) return reply;
    const copy = reply.clone();
    const text = await copy.text();
    calls.push({ name: url.split('/api/')[1], body: init && init.body ? String(init.body) : '{}',
                 startMs: started, ms: performance.now() - started, bytes: text.length });
    return reply;
  };
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const until = async (find, ms = 120000) => {
    const end = performance.now() + ms;
    for (;;) {
      const found = find();
      if (found) return found;
      if (performance.now() > end) throw new Error('timed out');
      await frame();
    }
  };
  const input = await until(() => document.querySelector('input[type=password]'));
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  setValue.call(input, ${JSON.stringify(PASSWORD)});
  input.dispatchEvent(new Event('input', { bubbles: true }));
  const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Unlock');
  calls.length = 0;
  const clicked = performance.now();
  button.click();
  await until(() => document.querySelector('[data-testid="document-row"]'));
  const firstRows = performance.now() - clicked;
  const opening = calls.map((c) => ({ ...c, startMs: Math.round(c.startMs - clicked), ms: Math.round(c.ms) }));
  window.fetch = realFetch;

  // The floor: lock, then the same commands one after the other, nothing drawn.
  await realFetch('/api/lock', { method: 'POST', body: '{}' });
  const floorStart = performance.now();
  for (const c of opening) {
    const body = c.name === 'unlock' ? JSON.stringify({ password: ${JSON.stringify(PASSWORD)} }) : c.body;
    await (await realFetch('/api/' + c.name, { method: 'POST', body })).text();
  }
  const floor = performance.now() - floorStart;
  return JSON.stringify({ firstRowsMs: Math.round(firstRows), floorMs: Math.round(floor),
                          ratio: +(firstRows / floor).toFixed(2), calls: opening });
`;

const env = await fillVault();
const run = spawnSync(QUILLBROOK_BIN, ['--self-test-js', script], {
  env: { ...process.env, ...env },
  encoding: 'utf8',
  maxBuffer: 1 << 26,
  timeout: 600_000,
});
const out = run.stdout.trim().split('\n').pop();
if (!out || out.startsWith('script error')) throw new Error(`window: ${out} ${run.stderr.slice(-2000)}`);
const result = JSON.parse(out);
console.log(JSON.stringify({ documents: COUNT, ...result, calls: result.calls.map((c) => ({ ...c, body: undefined })) }, null, 1));
