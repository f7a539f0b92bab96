// Shared set-up for the browser tests: a real `quillbrook --serve` on a
// throw-away home folder, and Debian's Chromium driven by playwright-core.
// A test starts with startWithVault() (below); the pieces it is made of stay
// exported for the tests of serving itself (shell.test.mjs), which must see
// the interface built into the program.
//
// Environment:
//   QUILLBROOK_BIN  the program to start (default: build/quillbrook in the repository)
//   CHROMIUM_BIN    the browser (default: /usr/bin/chromium)

import { execFile, spawn } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import http from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The interface's packages are the only npm install; take playwright-core from there.
const { chromium } = createRequire(path.join(repo, 'web', 'package.json'))('playwright-core');

export const QUILLBROOK_BIN = path.resolve(process.env.QUILLBROOK_BIN || path.join(repo, 'build', 'quillbrook'));
export const CHROMIUM_BIN = process.env.CHROMIUM_BIN || '/usr/bin/chromium';

/** A master password good enough for setup. */
export const PASSWORD = 'Harbor-Lantern-42!';

const SERVING_LINE = /^Quillbrook is serving at ((http:\/\/127\.0\.0\.1:(\d+))\/#secret=([0-9a-f]{64}))$/;

// Children still running if the test process goes down without its after()
// hooks (a crash, a timeout): never leave a server behind.
const running = new Set();
process.on('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});

/**
 * Starts the program with --serve on a fresh home folder and waits for its
 * one line on standard output.
 *
 * Returns { url, origin, port, secret, home, env, child, output(), stop() }:
 * `url` is the address as printed (with the secret fragment), `output()` the
 * standard error collected so far, `stop()` ends the program with SIGTERM
 * (SIGKILL if it does not go within 10 s), removes the home folder unless
 * `keepHome` was asked for, and resolves with { code, signal }.
 */
export async function startServer({ args = [], env: extraEnv = {}, keepHome = false, timeoutMs = 20_000 } = {}) {
  const home = await mkdtemp(path.join(tmpdir(), 'quillbrook-e2e-'));
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    ...extraEnv,
  };
  const child = spawn(QUILLBROOK_BIN, ['--serve', ...args], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  running.add(child);
  const exited = new Promise((resolve) => {
    child.once('exit', (code, signal) => {
      running.delete(child);
      resolve({ code, signal });
    });
  });

  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (text) => {
    stderr += text;
  });

  const lines = createInterface({ input: child.stdout });
  const later = [];
  let first;
  try {
    first = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no serving line within ${timeoutMs} ms`)), timeoutMs);
      child.once('error', (error) => {
        clearTimeout(timer);
        reject(error);
      });
      exited.then(({ code, signal }) => {
        clearTimeout(timer);
        reject(new Error(`exited before serving (code ${code}, signal ${signal})`));
      });
      lines.once('line', (line) => {
        clearTimeout(timer);
        resolve(line);
      });
    });
  } catch (error) {
    child.kill('SIGKILL');
    await rm(home, { recursive: true, force: true });
    throw new Error(`${QUILLBROOK_BIN} --serve: ${error.message}\n${stderr}`);
  }
  // Keep reading, so a chatty program never blocks on a full pipe.
  lines.on('line', (line) => later.push(line));

  const match = SERVING_LINE.exec(first);
  const server = {
    child,
    home,
    env,
    url: match?.[1],
    origin: match?.[2],
    port: match ? Number(match[3]) : undefined,
    secret: match?.[4],
    /** Standard error so far, and any standard output after the first line. */
    output: () => stderr + later.join('\n'),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
        await exited;
        clearTimeout(timer);
      }
      if (!keepHome) await rm(home, { recursive: true, force: true });
      return exited;
    },
  };
  if (!match) {
    await server.stop();
    throw new Error(`unexpected first line from ${QUILLBROOK_BIN} --serve: ${JSON.stringify(first)}`);
  }
  return server;
}

/**
 * Launches headless Chromium with a fresh profile. Returns { context,
 * newPage(), close() }; close() also removes the profile.
 */
export async function launchBrowser() {
  const profile = await mkdtemp(path.join(tmpdir(), 'quillbrook-e2e-browser-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM_BIN,
      headless: true,
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    });
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    context,
    newPage: () => context.newPage(),
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/**
 * Waits until the page has left "Loading…" and names the phase it shows:
 * "setup", "locked", "unlocked", or "failed: " and the start-up error.
 */
export async function shownPhase(page, { timeout = 15_000 } = {}) {
  const settled = page.locator('[data-testid^="phase-"]:not([data-testid="phase-loading"])');
  await settled.waitFor({ timeout });
  const phase = (await settled.getAttribute('data-testid')).replace(/^phase-/, '');
  return phase === 'failed' ? `failed: ${await settled.getByRole('alert').textContent()}` : phase;
}

/**
 * A request with exactly the headers given (Host and Origin included), for
 * checks that a browser or fetch would not let us make. Resolves with
 * { status, headers, body } where body is text.
 */
export function request(server, { method = 'POST', path: target = '/api/app_status', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(
      { host: '127.0.0.1', port: server.port, method, path: target, headers, setHost: !('Host' in headers) },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (chunk) => {
          text += chunk;
        });
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: text }));
      },
    );
    req.on('error', reject);
    req.setTimeout(10_000, () => req.destroy(new Error(`${method} ${target} timed out`)));
    req.end(body);
  });
}

/** Calls a command the way the page does over HTTP; resolves with { status, type, body }. */
export async function command(server, name, args = {}) {
  const res = await request(server, {
    path: `/api/${name}`,
    headers: { 'X-Quillbrook-Secret': server.secret, 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  const type = (res.headers['content-type'] ?? '').split(';')[0].trim();
  return { status: res.status, type, body: type === 'application/json' ? JSON.parse(res.body) : res.body };
}

const DIST = path.join(repo, 'web', 'dist');
const ASSET_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
};

/**
 * Makes the browser take the interface from web/dist rather than from the
 * copy built into the program. The program embeds the interface when it is
 * linked, and while the interface is being worked on that copy lags behind
 * `npm run build`; in a full build (make test) the two are the same files.
 * The API, the secret and the security policy stay the server's own: the
 * policy header is read from the server once and sent with every page.
 */
export async function useBuiltInterface(context, server, dist = DIST) {
  const index = await request(server, { method: 'GET', path: '/' });
  const policy = index.headers['content-security-policy'];
  await context.route(
    (url) => url.origin === server.origin && !url.pathname.startsWith('/api/'),
    async (route) => {
      const { pathname } = new URL(route.request().url());
      const file = path.join(dist, pathname === '/' ? 'index.html' : decodeURIComponent(pathname));
      if (!file.startsWith(dist + path.sep)) return route.fulfill({ status: 404, body: 'Not found' });
      try {
        const body = await readFile(file);
        const headers = policy ? { 'Content-Security-Policy': policy } : {};
        const contentType = ASSET_TYPES[path.extname(file)] ?? 'application/octet-stream';
        return route.fulfill({ status: 200, contentType, headers, body });
      } catch {
        return route.fulfill({ status: 404, body: 'Not found' });
      }
    },
  );
}

/**
 * The usual start of a browser test: a server on a fresh home with a vault
 * set up (and so unlocked), a browser taking the freshly built interface, the
 * host's file dialogs answered by the test (see answerDialogs), and one page
 * showing the program.
 *
 * Options: `setup: false` for a fresh home without a vault (the setup
 * screen); `locked: true` to lock the vault after setup; `password`;
 * `display: true` to give the server an X display so it can print PDFs (see
 * testDisplay); `env` for the server; `args` for its command line (files to
 * open with it); `open: false` for no page yet (to route requests or install
 * a clock first).
 *
 * Returns { server, browser, context, page, dialogs, command(name, args),
 * openPage(), stop() }. `command` calls the back end directly and throws on
 * any error: use it to put records in place. `openPage` opens a tab and waits
 * for the screen the vault is in. `stop` ends everything.
 */
export async function startWithVault({
  password = PASSWORD,
  setup = true,
  locked = false,
  display = false,
  env = {},
  args = [],
  open = true,
} = {}) {
  const serverEnv = display ? { DISPLAY: await testDisplay(), ...env } : env;
  const server = await startServer({ env: serverEnv, args });
  let browser;
  try {
    browser = await launchBrowser();
    await useBuiltInterface(browser.context, server);
    const dialogs = await answerDialogs(browser.context, server);
    const expected = !setup ? 'setup' : locked ? 'locked' : 'unlocked';
    const vault = {
      server,
      browser,
      context: browser.context,
      dialogs,
      page: null,
      async command(name, args = {}) {
        const reply = await command(server, name, args);
        if (reply.status !== 200) throw new Error(`${name} failed: ${JSON.stringify(reply.body)}`);
        return reply.body;
      },
      async openPage() {
        const page = await browser.newPage();
        await page.goto(server.url);
        const phase = await shownPhase(page);
        if (phase !== expected) throw new Error(`expected the ${expected} screen, saw ${phase}`);
        return page;
      },
      async stop() {
        await browser.close();
        await server.stop();
      },
    };
    if (setup) await vault.command('setup', { password });
    if (locked) await vault.command('lock');
    if (open) vault.page = await vault.openPage();
    return vault;
  } catch (error) {
    await browser?.close();
    await server.stop();
    throw error;
  }
}

/**
 * Serve mode has no file chooser: the page asks the host through
 * /api/host/dialog_open and dialog_save, and the test answers here. Answers
 * are queued per kind and used in order; with none queued the dialog counts
 * as cancelled (null). `asked` lists every request as { operation, args }.
 *
 *   dialogs.open(['/tmp/a.pdf', '/tmp/b.png']);  // the next file picker
 *   dialogs.folder('/tmp/out');                  // the next folder picker
 *   dialogs.save('/tmp/report.pdf');             // the next save dialog
 */
export async function answerDialogs(context, server) {
  const queues = { open: [], folder: [], save: [] };
  const asked = [];
  const answer = (kind) => async (route) => {
    const args = JSON.parse(route.request().postData() || '{}');
    const operation = kind === 'save' ? 'dialog_save' : 'dialog_open';
    asked.push({ operation, args });
    const queue = kind === 'save' ? queues.save : args.directory ? queues.folder : queues.open;
    const value = queue.length > 0 ? queue.shift() : null;
    await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(value) });
  };
  await context.route(`${server.origin}/api/host/dialog_open`, answer('open'));
  await context.route(`${server.origin}/api/host/dialog_save`, answer('save'));
  return {
    asked,
    open: (paths) => queues.open.push(paths),
    folder: (dir) => queues.folder.push(dir),
    save: (file) => queues.save.push(file),
  };
}

let ownXvfb = null;

/**
 * An X display for printing (the server prints PDFs through GTK): $DISPLAY
 * when set, else one Xvfb started for this test process and ended with it.
 */
export async function testDisplay() {
  if (process.env.DISPLAY) return process.env.DISPLAY;
  ownXvfb ??= new Promise((resolve, reject) => {
    // -displayfd: Xvfb picks a free display and writes its number to us.
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    running.add(xvfb);
    let text = '';
    xvfb.stdout.on('data', (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      // Nothing more to read; let the test process end while it runs (it is killed at exit).
      xvfb.stdout.destroy();
      xvfb.unref();
      resolve(`:${text.trim()}`);
    });
    xvfb.once('error', reject);
    xvfb.once('exit', (code) => {
      running.delete(xvfb);
      reject(new Error(`Xvfb exited (${code})`));
    });
  });
  return ownXvfb;
}

const run = promisify(execFile);

export async function pdfPageCount(file) {
  const { stdout } = await run('pdfinfo', [file]);
  return Number(/^Pages:\s+(\d+)/m.exec(stdout)[1]);
}

/** The text of each page of a PDF, in reading layout, runs of spaces folded to one. */
export async function pdfPageTexts(file) {
  const count = await pdfPageCount(file);
  const texts = [];
  for (let i = 1; i <= count; i += 1) {
    const { stdout } = await run('pdftotext', ['-f', String(i), '-l', String(i), '-layout', file, '-']);
    texts.push(stdout.replace(/[ \t]+/g, ' '));
  }
  return texts;
}

/** The words of each page with their boxes in points: [{ width, height, words: [{ xMin, yMin, xMax, yMax, text }] }]. */
export async function pdfWordBoxes(file) {
  const { stdout } = await run('pdftotext', ['-bbox', file, '-'], { maxBuffer: 64 << 20 });
  const pages = [];
  for (const page of stdout.split('<page ').slice(1)) {
    const [, width, height] = /width="([\d.]+)" height="([\d.]+)"/.exec(page);
    const words = [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
      (m) => ({ xMin: +m[1], yMin: +m[2], xMax: +m[3], yMax: +m[4], text: m[5] }),
    );
    pages.push({ width: +width, height: +height, words });
  }
  return pages;
}
