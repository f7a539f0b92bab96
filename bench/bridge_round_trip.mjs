// The bridge round trip of a trivial command (`app_status`), in both
// transports of the built program:
//   http:   `quillbrook --serve`, called from Node's fetch with the secret header
//           (one kept-alive connection, as a page uses);
//   scheme: the window, where the page calls quillbrook://app/api/app_status
//           (run under xvfb-run when there is no display).
// Prints p50 and p99 per transport. Usage, from the repository root:
//   node bench/bridge_round_trip.mjs [build/quillbrook] [calls]
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const bin = resolve(process.argv[2] ?? 'build/quillbrook');
const calls = Number(process.argv[3] ?? 2000);
const warmup = 100;

function percentiles(samples) {
  const s = [...samples].sort((a, b) => a - b);
  const at = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return { p50: at(0.5), p99: at(0.99), max: s[s.length - 1] };
}

function env(home) {
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
  };
}

async function overHttp(home) {
  const child = spawn(bin, ['--serve'], { env: { ...env(home), DISPLAY: '' }, stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await new Promise((ok) => child.stdout.once('data', (d) => ok(String(d))));
  const url = new URL(line.trim().split(' ').pop());
  const secret = url.hash.slice('#secret='.length);
  const call = () =>
    fetch(`${url.origin}/api/app_status`, { method: 'POST', headers: { 'X-Quillbrook-Secret': secret }, body: '{}' }).then(
      (r) => r.text(),
    );
  const samples = [];
  for (let i = 0; i < warmup + calls; i++) {
    const t = process.hrtime.bigint();
    await call();
    if (i >= warmup) samples.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  child.kill('SIGTERM');
  await new Promise((ok) => child.once('exit', ok));
  return percentiles(samples);
}

function overScheme(home) {
  const script = `
    const samples = [];
    for (let i = 0; i < ${warmup + calls}; i++) {
      const t = performance.now();
      await (await fetch('/api/app_status', { method: 'POST', body: '{}' })).text();
      if (i >= ${warmup}) samples.push(performance.now() - t);
    }
    return JSON.stringify(samples);`;
  const args = [bin, '--self-test-js', script];
  const run = process.env.DISPLAY
    ? spawnSync(args[0], args.slice(1), { env: env(home), encoding: 'utf8', maxBuffer: 1 << 26 })
    : spawnSync('xvfb-run', ['-a', ...args], { env: env(home), encoding: 'utf8', maxBuffer: 1 << 26 });
  const out = run.stdout.trim().split("\n").pop();
  if (!out) throw new Error(`the window printed nothing (status ${run.status}): ${run.stderr.slice(-2000)}`);
  return percentiles(JSON.parse(out));
}

const fmt = (r) => `p50 ${r.p50.toFixed(3)} ms, p99 ${r.p99.toFixed(3)} ms, max ${r.max.toFixed(3)} ms`;
const home = mkdtempSync(join(tmpdir(), 'qb-bridge-bench-'));
try {
  console.log(`calls per transport: ${calls} (after ${warmup} warm-up calls)`);
  console.log(`http (--serve, Node fetch): ${fmt(await overHttp(join(home, 'http')))}`);
  console.log(`scheme (window):            ${fmt(overScheme(join(home, 'scheme')))}`);
} finally {
  rmSync(home, { recursive: true, force: true });
}
