import { describe, expect, it, vi } from 'vitest';
import {
  CommandError,
  EventStreamParser,
  SECRET_HEADER,
  SECRET_STORAGE_KEY,
  createBridge,
  type BridgeEnv,
} from './bridge';

const SECRET = 'a3'.repeat(32);

/** A page at `address`, with session storage pre-filled from `stored`. */
function page(address: string, stored: Record<string, string> = {}) {
  const url = new URL(address);
  const storage = new Map(Object.entries(stored));
  const fetch = vi.fn<typeof globalThis.fetch>();
  const replaceState = vi.fn();
  const host: BridgeEnv['host'] = {};
  const env: BridgeEnv = {
    fetch,
    location: { protocol: url.protocol, hash: url.hash, pathname: url.pathname, search: url.search },
    history: { replaceState, state: null },
    sessionStorage: {
      getItem: (key) => storage.get(key) ?? null,
      setItem: (key, value) => void storage.set(key, value),
    },
    host,
    setTimeout: (fn) => fn(),
  };
  return { env, fetch, replaceState, storage, host };
}

const served = `http://127.0.0.1:41234/#secret=${SECRET}`;

function reply(status: number, type: string | null, body: BodyInit | null): Response {
  return new Response(body, { status, headers: type === null ? {} : { 'Content-Type': type } });
}

/** The members a screen can read off a rejection; retryAfterMs only when the error has it. */
async function rejection(promise: Promise<unknown>) {
  const error = await promise.then(
    () => expect.fail('the call should have failed'),
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(CommandError);
  const { kind, message } = error as CommandError;
  return Object.hasOwn(error as object, 'retryAfterMs')
    ? { kind, message, retryAfterMs: (error as CommandError).retryAfterMs }
    : { kind, message };
}

describe('call results', () => {
  it.each([
    ['a JSON object', reply(200, 'application/json', '{"initialized":false,"unlocked":false,"dataDir":null}'),
      { initialized: false, unlocked: false, dataDir: null }],
    ['null for a command without result', reply(200, 'application/json', 'null'), null],
    ['JSON with a charset parameter', reply(200, 'application/json; charset=utf-8', '[1,2]'), [1, 2]],
    ['bytes for a binary result', reply(200, 'application/octet-stream', new Uint8Array([37, 80, 68, 70, 0, 255])),
      new Uint8Array([37, 80, 68, 70, 0, 255])],
  ])('resolves %s', async (_, response, expected) => {
    const { env, fetch } = page(served);
    fetch.mockResolvedValue(response);
    await expect(createBridge(env).call('app_status')).resolves.toEqual(expected);
  });
});

describe('call failures are normalised', () => {
  it.each([
    ['an AppError', reply(400, 'application/json', '{"kind":"validation","message":"Document not found."}'),
      { kind: 'validation', message: 'Document not found.' }],
    ['a throttled unlock', reply(400, 'application/json',
      '{"kind":"wrongPassword","message":"Too many attempts. Please wait before trying again.","retryAfterMs":1500}'),
      { kind: 'wrongPassword', message: 'Too many attempts. Please wait before trying again.', retryAfterMs: 1500 }],
    ['a plain-text refusal of the bridge', reply(400, 'text/plain', 'command unlock missing required key password'),
      { kind: 'internal', message: 'command unlock missing required key password' }],
    ['a JSON string (phone sync)', reply(400, 'application/json', '"Pairing failed: the code did not match"'),
      { kind: 'internal', message: 'Pairing failed: the code did not match' }],
    ['a JSON number', reply(400, 'application/json', '42'), { kind: 'internal', message: '42' }],
    ['an object without a message', reply(400, 'application/json', '{"kind":"io"}'),
      { kind: 'internal', message: '{"kind":"io"}' }],
    ['an object whose message is not text', reply(400, 'application/json', '{"kind":"io","message":7}'),
      { kind: 'internal', message: '{"kind":"io","message":7}' }],
    ['a refusal for the secret', reply(403, 'text/plain', 'Forbidden'), { kind: 'internal', message: 'Forbidden' }],
    ['a failure without a body', new Response(null, { status: 500, statusText: 'Internal Server Error' }),
      { kind: 'internal', message: '500 Internal Server Error' }],
    ['a success that is not JSON', reply(200, 'application/json', '{"broken"'),
      { kind: 'internal', message: expect.stringMatching(/^Data format error: /) as unknown as string }],
  ])('%s', async (_, response, expected) => {
    const { env, fetch } = page(served);
    fetch.mockResolvedValue(response);
    expect(await rejection(createBridge(env).call('unlock', { password: 'x' }))).toEqual(expected);
  });

  it('a request that never reaches the back end becomes an internal error with its text', async () => {
    const { env, fetch } = page(served);
    fetch.mockRejectedValue(new TypeError('Failed to fetch'));
    expect(await rejection(createBridge(env).call('lock'))).toEqual({ kind: 'internal', message: 'Failed to fetch' });
  });

  it('a retryAfterMs that is not a number of milliseconds is left out', async () => {
    const { env, fetch } = page(served);
    fetch.mockResolvedValue(reply(400, 'application/json', '{"kind":"wrongPassword","message":"No.","retryAfterMs":"soon"}'));
    expect(await rejection(createBridge(env).call('unlock'))).toEqual({ kind: 'wrongPassword', message: 'No.' });
  });
});

describe('transport', () => {
  it('over HTTP posts the arguments to /api/<name> with the secret from the address', async () => {
    const { env, fetch } = page(served);
    fetch.mockImplementation(async () => reply(200, 'application/json', 'null'));
    const bridge = createBridge(env);
    await bridge.call('setup', { password: 'correct horse', dataDir: null });
    await bridge.call('lock');
    await bridge.hostCall('dialog_open', { title: 'Choose a folder for your vault', directory: true });

    const requests = fetch.mock.calls.map(([url, init]) => ({
      url,
      method: init?.method,
      body: init?.body,
      headers: init?.headers as Record<string, string>,
    }));
    expect(requests.map(({ url, method, body }) => [url, method, body])).toEqual([
      ['/api/setup', 'POST', '{"password":"correct horse","dataDir":null}'],
      ['/api/lock', 'POST', '{}'],
      ['/api/host/dialog_open', 'POST', '{"title":"Choose a folder for your vault","directory":true}'],
    ]);
    for (const { headers } of requests) {
      expect(headers[SECRET_HEADER]).toBe(SECRET);
      expect(headers['Content-Type']).toBe('application/json');
    }
  });

  it.each([
    ['the secret alone', `http://127.0.0.1:41234/index.html?x=1#secret=${SECRET}`, '/index.html?x=1'],
    ['the secret among other members', `http://127.0.0.1:41234/#a=1&secret=${SECRET}&b=2`, '/#a=1&b=2'],
  ])('takes %s out of the address bar and keeps it for reloads', (_, address, left) => {
    const { env, replaceState, storage } = page(address);
    createBridge(env);
    expect(replaceState).toHaveBeenCalledExactlyOnceWith(null, '', left);
    expect(storage.get(SECRET_STORAGE_KEY)).toBe(SECRET);
  });

  it('after a reload the stored secret is sent and the address is left alone', async () => {
    const { env, fetch, replaceState } = page('http://127.0.0.1:41234/', { [SECRET_STORAGE_KEY]: SECRET });
    fetch.mockResolvedValue(reply(200, 'application/json', 'null'));
    await createBridge(env).call('lock');
    expect(replaceState).not.toHaveBeenCalled();
    expect((fetch.mock.calls[0]![1]!.headers as Record<string, string>)[SECRET_HEADER]).toBe(SECRET);
  });

  it('a secret that is not hex is removed from the address but never sent', async () => {
    const { env, fetch, replaceState, storage } = page('http://127.0.0.1:41234/#secret=abc%0Aevil');
    fetch.mockResolvedValue(reply(200, 'application/json', 'null'));
    await createBridge(env).call('lock');
    expect(replaceState).toHaveBeenCalledExactlyOnceWith(null, '', '/');
    expect(storage.has(SECRET_STORAGE_KEY)).toBe(false);
    expect(fetch.mock.calls[0]![1]!.headers).not.toHaveProperty(SECRET_HEADER);
  });

  it('in the window posts through the app scheme without any secret', async () => {
    const { env, fetch, replaceState } = page('quillbrook://app/index.html', { [SECRET_STORAGE_KEY]: SECRET });
    fetch.mockResolvedValue(reply(200, 'application/json', '{"initialized":true,"unlocked":false,"dataDir":"/v"}'));
    await createBridge(env).call('app_status');
    expect(fetch).toHaveBeenCalledOnce();
    const [url, init] = fetch.mock.calls[0]!;
    expect(url).toBe('/api/app_status');
    expect(init!.headers).not.toHaveProperty(SECRET_HEADER);
    expect(replaceState).not.toHaveBeenCalled();
  });
});

describe('event stream parsing', () => {
  it.each([
    ['one event', ['event: sync-phone\ndata: {"a":1}\n\n'], [{ name: 'sync-phone', data: '{"a":1}' }]],
    ['an event name with colons', ['event: open://files\ndata: {"paths":["/a b.pdf"]}\n\n'],
      [{ name: 'open://files', data: '{"paths":["/a b.pdf"]}' }]],
    ['lines split across chunks', ['ev', 'ent: drop://fi', 'les\nda', 'ta: {"paths":[]}', '\n', '\n'],
      [{ name: 'drop://files', data: '{"paths":[]}' }]],
    ['CRLF split between chunks', ['event: a\r', '\ndata: 1\r\n\r', '\n'], [{ name: 'a', data: '1' }]],
    // A CR that ends a chunk may be half of a CRLF, so it is settled by the next chunk.
    ['bare CR line ends', ['event: a\rdata: 1\r\r', 'event: b'], [{ name: 'a', data: '1' }]],
    ['data over several lines', ['data: [1,\ndata: 2]\n\n'], [{ name: 'message', data: '[1,\n2]' }]],
    ['comments, unknown fields and events without data', [': keep-alive\n\nid: 4\nretry: 10\nevent: x\n\nevent: y\ndata:2\n\n'],
      [{ name: 'y', data: '2' }]],
    ['an unfinished event', ['event: a\ndata: 1\n'], []],
  ])('%s', (_, chunks, expected) => {
    const parser = new EventStreamParser();
    expect(chunks.flatMap((chunk) => parser.push(chunk))).toEqual(expected);
  });
});

describe('events', () => {
  it('over HTTP reads /api/events with the secret and delivers each event to its listeners', async () => {
    const { env, fetch } = page(served);
    const encoder = new TextEncoder();
    let signal: AbortSignal | undefined;
    fetch.mockImplementation(async (_url, init) => {
      signal = init?.signal ?? undefined;
      const body = new ReadableStream<Uint8Array>({
        start(controller) {
          controller.enqueue(encoder.encode('event: update://progress\ndata: {"chunk":10'));
          controller.enqueue(encoder.encode('}\n\nevent: open://files\ndata: {"paths":["/tmp/dd214.pdf"]}\n\n'));
          // Left open, as the server keeps it.
        },
      });
      return reply(200, 'text/event-stream', body);
    });

    const bridge = createBridge(env);
    const files = vi.fn();
    const stop = bridge.onEvent('open://files', files);
    await vi.waitFor(() => expect(files).toHaveBeenCalled());

    expect(files).toHaveBeenCalledExactlyOnceWith({ paths: ['/tmp/dd214.pdf'] });
    expect(fetch).toHaveBeenCalledOnce();
    const [url, init] = fetch.mock.calls[0]!;
    expect(url).toBe('/api/events');
    expect((init!.headers as Record<string, string>)[SECRET_HEADER]).toBe(SECRET);

    stop();
    expect(signal?.aborted).toBe(true);
  });

  it('in the window takes events from the host hook and opens no stream', () => {
    const { env, fetch, host } = page('quillbrook://app/');
    const bridge = createBridge(env);
    const broken = vi.fn(() => {
      throw new Error('screen bug');
    });
    const files = vi.fn();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge.onEvent('open://files', broken);
    const stop = bridge.onEvent('open://files', files);

    host.__quillbrookEvent!('open://files', { paths: ['/a.pdf'] });
    host.__quillbrookEvent!('sync-phone', {});
    stop();
    host.__quillbrookEvent!('open://files', { paths: ['/b.pdf'] });

    expect(files).toHaveBeenCalledExactlyOnceWith({ paths: ['/a.pdf'] });
    expect(broken).toHaveBeenCalledTimes(2);
    expect(fetch).not.toHaveBeenCalled();
    error.mockRestore();
  });
});
