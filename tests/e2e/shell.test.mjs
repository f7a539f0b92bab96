// First start of the served program on a clean account: the page finds its
// way to the setup screen, and the loopback API refuses every request that
// does not come from that page.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { command, launchBrowser, request, shownPhase, startServer } from './harness.mjs';

describe('quillbrook --serve on a clean account', () => {
  let server;
  let browser;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('the page shows the setup screen and keeps working after a reload', async () => {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    page.on('console', (message) => {
      if (/Content Security Policy/i.test(message.text())) problems.push(message.text());
    });

    await page.goto(server.url);
    assert.equal(await shownPhase(page), 'setup');
    assert.equal(await page.getByRole('heading', { level: 1 }).textContent(), 'Welcome to Quillbrook');
    assert.equal(page.url(), `${server.origin}/`, 'the secret is removed from the address bar');

    // The secret now lives only in this tab's session storage.
    await page.reload();
    assert.equal(await shownPhase(page), 'setup', 'after a reload');
    assert.deepEqual(problems, []);
  });

  test('the page carries the same security policy the server sends', async () => {
    const page = await browser.newPage();
    const response = await page.goto(server.url);
    const header = response.headers()['content-security-policy'];
    const meta = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
    assert.ok(header, 'the page is served with a Content-Security-Policy header');
    assert.equal(header, meta);
    assert.deepEqual(
      await page.evaluate(() => [...document.body.children].map((element) => element.id)),
      ['root', 'print-root'],
    );
  });

  test('app_status with the secret reports no vault', async () => {
    assert.deepEqual(await command(server, 'app_status'), {
      status: 200,
      type: 'application/json',
      body: { initialized: false, unlocked: false, dataDir: null },
    });
  });

  test('the API refuses requests that do not come from the served page', async () => {
    const host = `127.0.0.1:${server.port}`;
    const secret = server.secret;
    const otherSecret = [...secret].map((digit) => (digit === '0' ? '1' : '0')).join('');
    const cases = [
      ['no secret', '/api/app_status', {}, 403],
      ['a wrong secret', '/api/app_status', { 'X-Quillbrook-Secret': otherSecret }, 403],
      ['an empty secret', '/api/app_status', { 'X-Quillbrook-Secret': '' }, 403],
      ['a foreign Host', '/api/app_status', { 'X-Quillbrook-Secret': secret, Host: `evil.example:${server.port}` }, 403],
      ['the right host name on another port', '/api/app_status',
        { 'X-Quillbrook-Secret': secret, Host: `127.0.0.1:${server.port + 1}` }, 403],
      ['a foreign Origin', '/api/app_status', { 'X-Quillbrook-Secret': secret, Origin: 'http://evil.example' }, 403],
      ['no secret for a platform call', '/api/host/app_version', {}, 403],
      ['the own Origin', '/api/app_status', { 'X-Quillbrook-Secret': secret, Origin: server.origin }, 200],
      ['Host localhost', '/api/app_status', { 'X-Quillbrook-Secret': secret, Host: `localhost:${server.port}` }, 200],
      ['Host 127.0.0.1', '/api/app_status', { 'X-Quillbrook-Secret': secret, Host: host }, 200],
    ];
    for (const [name, path, headers, expected] of cases) {
      const res = await request(server, { path, headers: { 'Content-Type': 'application/json', ...headers }, body: '{}' });
      assert.equal(res.status, expected, `${name}: status`);
      if (expected === 403) {
        assert.match(res.headers['content-type'] ?? '', /^text\/plain/, `${name}: a plain-text refusal`);
        assert.ok(!res.body.includes(secret), `${name}: the refusal does not echo the secret`);
      }
    }

    // The event stream is behind the same secret.
    const events = await request(server, { method: 'GET', path: '/api/events' });
    assert.equal(events.status, 403, 'events without the secret');
  });
});
