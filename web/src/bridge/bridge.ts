// The one way the interface reaches the back end.
//
// Two transports carry the same command table. In the desktop window the page
// is served from quillbrook://app/ and posts to the same scheme; only that web
// view can reach it, so no secret is sent. Served over loopback HTTP
// (--serve), every /api/ request must carry the per-run secret the address
// fragment brought in on first load.
//
// Every failure, whatever its origin (an AppError from a command, a plain-text
// refusal of the bridge, a dropped connection), reaches callers as one
// CommandError with a kind and a message that can be shown as it is.

/** The error shape every command failure is normalised to. */
export interface AppError {
  kind: string;
  message: string;
  /** Only on throttled unlock attempts: how long until another is accepted. */
  retryAfterMs?: number;
}

export class CommandError extends Error implements AppError {
  readonly kind: string;
  declare retryAfterMs?: number;

  constructor(kind: string, message: string, retryAfterMs?: number) {
    super(message);
    this.name = 'CommandError';
    this.kind = kind;
    // Own property only when set, so the object has the same members the
    // back end sent.
    if (retryAfterMs !== undefined) this.retryAfterMs = retryAfterMs;
  }
}

/** Command arguments: one JSON object, members named in camelCase. */
export type Args = Record<string, unknown>;

export type EventListener = (payload: unknown) => void;

export interface Bridge {
  /** Runs a back-end command; resolves with its JSON result (or bytes for binary results). */
  call<T = unknown>(name: string, args?: Args): Promise<T>;
  /** Runs a platform operation of the host (dialogs, links, version, updates, zoom). */
  hostCall<T = unknown>(operation: string, args?: Args): Promise<T>;
  /** Listens to one back-end event; returns the function that stops listening. */
  onEvent(name: string, listener: EventListener): () => void;
}

/** What the bridge needs from the page; tests hand in fakes. */
export interface BridgeEnv {
  fetch: typeof fetch;
  location: Pick<Location, 'protocol' | 'hash' | 'pathname' | 'search'>;
  history: Pick<History, 'replaceState' | 'state'>;
  sessionStorage: Pick<Storage, 'getItem' | 'setItem'>;
  /** Where the desktop host finds __quillbrookEvent. */
  host: { __quillbrookEvent?: (name: string, payload: unknown) => void };
  setTimeout: (fn: () => void, ms: number) => unknown;
}

export const SECRET_HEADER = 'X-Quillbrook-Secret';
/** Session storage, so a reload of the same tab keeps working after the fragment is gone. */
export const SECRET_STORAGE_KEY = 'quillbrook.secret';
const APP_SCHEME = 'quillbrook:';

/**
 * Turns any rejection into a CommandError. Only an object with a string kind
 * and a string message counts as an AppError; anything else (the bridge's
 * plain-text refusals, the plain-text errors of phone sync, a failed request)
 * becomes kind "internal" carrying the value's text.
 */
export function toCommandError(reason: unknown): CommandError {
  if (reason instanceof CommandError) return reason;
  if (typeof reason === 'object' && reason !== null && !(reason instanceof Error)) {
    const { kind, message, retryAfterMs } = reason as Record<string, unknown>;
    if (typeof kind === 'string' && typeof message === 'string') {
      const wait =
        typeof retryAfterMs === 'number' && Number.isFinite(retryAfterMs) && retryAfterMs >= 0
          ? retryAfterMs
          : undefined;
      return new CommandError(kind, message, wait);
    }
  }
  return new CommandError('internal', textOf(reason));
}

function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value instanceof Error) return value.message;
  if (typeof value === 'object' && value !== null) {
    try {
      return JSON.stringify(value);
    } catch {
      // A cycle or a BigInt: fall through to the default text.
    }
  }
  return String(value);
}

function mediaType(contentType: string | null): string {
  return (contentType ?? '').split(';')[0]!.trim().toLowerCase();
}

/**
 * Reads the secret from `#secret=HEX`, keeps it for reloads of this tab and
 * takes it out of the address bar, so it is neither bookmarked, shared in a
 * copied link nor left in the history. Other fragment members stay.
 */
export function captureSecret(env: Pick<BridgeEnv, 'location' | 'history' | 'sessionStorage'>): string | null {
  const fragment = new URLSearchParams(env.location.hash.replace(/^#/, ''));
  const fromAddress = fragment.get('secret');
  if (fromAddress !== null) {
    fragment.delete('secret');
    const rest = fragment.toString();
    const url = env.location.pathname + env.location.search + (rest ? `#${rest}` : '');
    env.history.replaceState(env.history.state, '', url);
    // A header value must be plain ASCII; the back end only ever hands out hex.
    if (/^[0-9a-f]+$/i.test(fromAddress)) {
      try {
        env.sessionStorage.setItem(SECRET_STORAGE_KEY, fromAddress);
      } catch {
        // Storage refused (private mode, quota): this load still works.
      }
      return fromAddress;
    }
  }
  try {
    return env.sessionStorage.getItem(SECRET_STORAGE_KEY);
  } catch {
    return null;
  }
}

export function createBridge(env: BridgeEnv): Bridge {
  const inWindow = env.location.protocol === APP_SCHEME;
  const secret = inWindow ? null : captureSecret(env);
  const listeners = new Map<string, Set<EventListener>>();
  let stream: AbortController | null = null;

  function headers(extra: Record<string, string>): Record<string, string> {
    return secret === null ? extra : { ...extra, [SECRET_HEADER]: secret };
  }

  async function post(path: string, args: Args | undefined): Promise<unknown> {
    try {
      const response = await env.fetch(path, {
        method: 'POST',
        headers: headers({ 'Content-Type': 'application/json' }),
        body: JSON.stringify(args ?? {}),
      });
      return await readReply(response);
    } catch (reason) {
      throw toCommandError(reason);
    }
  }

  async function readReply(response: Response): Promise<unknown> {
    const type = mediaType(response.headers.get('Content-Type'));
    if (response.ok) {
      if (type === 'application/octet-stream') {
        return new Uint8Array(await response.arrayBuffer());
      }
      const text = await response.text();
      if (text.trim() === '') return null;
      try {
        return JSON.parse(text) as unknown;
      } catch (reason) {
        throw new CommandError('internal', `Data format error: ${textOf(reason)}`);
      }
    }
    const text = await response.text().catch(() => '');
    if (type === 'application/json') {
      let value: unknown = text;
      try {
        value = JSON.parse(text);
      } catch {
        // Not JSON after all: its text is the message.
      }
      throw toCommandError(value);
    }
    throw toCommandError(text.trim() !== '' ? text : `${response.status} ${response.statusText}`.trim());
  }

  function deliver(name: string, payload: unknown): void {
    for (const listener of [...(listeners.get(name) ?? [])]) {
      try {
        listener(payload);
      } catch (reason) {
        // One faulty screen must not keep the event from the others.
        console.error(`Listener for "${name}" failed`, reason);
      }
    }
  }

  // The desktop host calls this in the page; installing it in the browser as
  // well costs nothing and keeps one delivery path.
  env.host.__quillbrookEvent = deliver;

  function startStream(): void {
    if (inWindow || stream !== null) return;
    const controller = new AbortController();
    stream = controller;
    void readEvents(controller.signal);
  }

  async function readEvents(signal: AbortSignal): Promise<void> {
    let wait = 1000;
    while (!signal.aborted) {
      try {
        const response = await env.fetch('/api/events', {
          headers: headers({ Accept: 'text/event-stream' }),
          cache: 'no-store',
          signal,
        });
        if (response.ok && response.body !== null) {
          wait = 1000;
          await pumpEvents(response.body, signal);
        }
      } catch {
        // Dropped or refused: try again below, unless we were stopped.
      }
      if (signal.aborted) return;
      await new Promise<void>((resolve) => env.setTimeout(resolve, wait));
      wait = Math.min(wait * 2, 30_000);
    }
  }

  async function pumpEvents(body: ReadableStream<Uint8Array>, signal: AbortSignal): Promise<void> {
    const reader = body.getReader();
    const decoder = new TextDecoder();
    const parser = new EventStreamParser();
    try {
      while (!signal.aborted) {
        const { done, value } = await reader.read();
        if (done) return;
        for (const event of parser.push(decoder.decode(value, { stream: true }))) {
          let payload: unknown;
          try {
            payload = JSON.parse(event.data);
          } catch {
            console.warn(`Event "${event.name}" carried data that is not JSON; ignored`);
            continue;
          }
          deliver(event.name, payload);
        }
      }
    } finally {
      reader.releaseLock();
    }
  }

  return {
    call: (name, args) => post(`/api/${encodeURIComponent(name)}`, args) as Promise<never>,
    hostCall: (operation, args) => post(`/api/host/${encodeURIComponent(operation)}`, args) as Promise<never>,
    onEvent(name, listener) {
      let set = listeners.get(name);
      if (set === undefined) listeners.set(name, (set = new Set()));
      set.add(listener);
      startStream();
      return () => {
        set.delete(listener);
        if (set.size === 0) listeners.delete(name);
        if (listeners.size === 0 && stream !== null) {
          stream.abort();
          stream = null;
        }
      };
    },
  };
}

export interface StreamEvent {
  name: string;
  data: string;
}

/**
 * Incremental Server-Sent Events reader: takes text as it arrives, in chunks
 * that may split lines anywhere, and returns the events completed so far.
 */
export class EventStreamParser {
  private buffer = '';
  private name = '';
  private data: string[] = [];

  push(chunk: string): StreamEvent[] {
    this.buffer += chunk;
    const events: StreamEvent[] = [];
    for (;;) {
      const end = this.buffer.search(/\r\n|\r|\n/);
      if (end < 0) break;
      // A lone CR at the very end may be the first half of CRLF: wait for more.
      if (this.buffer[end] === '\r' && end === this.buffer.length - 1) break;
      const line = this.buffer.slice(0, end);
      this.buffer = this.buffer.slice(end + (this.buffer.startsWith('\r\n', end) ? 2 : 1));
      this.takeLine(line, events);
    }
    return events;
  }

  private takeLine(line: string, events: StreamEvent[]): void {
    if (line === '') {
      if (this.data.length > 0) {
        events.push({ name: this.name || 'message', data: this.data.join('\n') });
      }
      this.name = '';
      this.data = [];
      return;
    }
    if (line.startsWith(':')) return;
    const colon = line.indexOf(':');
    const field = colon < 0 ? line : line.slice(0, colon);
    let value = colon < 0 ? '' : line.slice(colon + 1);
    if (value.startsWith(' ')) value = value.slice(1);
    if (field === 'event') this.name = value;
    else if (field === 'data') this.data.push(value);
  }
}

declare global {
  interface Window {
    __quillbrookEvent?: (name: string, payload: unknown) => void;
  }
}

function pageSessionStorage(): BridgeEnv['sessionStorage'] {
  try {
    return window.sessionStorage;
  } catch {
    // Storage blocked outright: the secret then lives only as long as the page.
    const memory = new Map<string, string>();
    return { getItem: (key) => memory.get(key) ?? null, setItem: (key, value) => void memory.set(key, value) };
  }
}

let pageBridge: Bridge | null = null;

/**
 * The page's bridge, made on first use. main.tsx asks for it before the first
 * render so the secret leaves the address bar at once.
 */
export function bridge(): Bridge {
  pageBridge ??= createBridge({
    fetch: (input, init) => window.fetch(input, init),
    location: window.location,
    history: window.history,
    sessionStorage: pageSessionStorage(),
    host: window,
    setTimeout: (fn, ms) => window.setTimeout(fn, ms),
  });
  return pageBridge;
}

// Commands and host operations are called through the typed `call` and
// `hostCall` of ./commands, never by a bare name here.
export const onEvent = (name: string, listener: EventListener): (() => void) => bridge().onEvent(name, listener);
