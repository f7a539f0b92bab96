#!/usr/bin/env node
// A stand-in for the companion phone app, for tests and for trying phone sync
// by hand. It reads the pairing offer (the JSON inside the QR code), connects,
// runs the Noise XX initiator with noise-c (compiled to WebAssembly, an
// implementation independent of the desktop's), checks the desktop's static
// key against `pk_hex`, prints the six-digit code, then runs one exchange from
// a JSON description of the phone's data and prints what it received.
//
// Usage:
//   node phone-sim.mjs (--offer '<offer json>' | --offer-file offer.json) [--data phone.json]
//                      [--garbage] [--no-parts] [--stall]
//
// --no-parts plays a phone from before lists in parts: it neither announces
// nor reads nor sends them. --stall pairs, then never sends anything.
//
// phone.json (every key optional):
//   {
//     "tables":     { "<table>": [ { "sync_uid": "…", "updated_at": "…", …cols } ] },
//     "tombstones": [ ["document", "<uid>", "<deleted_at>"] ],
//     "files":      { "blobs/<name>.vdb": "<base64 of the plaintext>" },
//     "want":       { "<table>": ["<uid>", …] },   // instead of the usual rule
//     "send_all":   true,                          // send every row, wanted or not
//     "generate":   { "rows": 1000, "files": 10, "bytes": 104857600 }
//   }
// "generate" (for benchmarks) adds `rows` journal entries, `files` of them
// documents instead, each with a file of `bytes` random bytes made chunk by
// chunk as it is sent (never held whole), and the "done" line then gives
// each received file's length instead of its text.
// Like the desktop, the phone also sends the condition each sent row points
// to ("__fk__related_condition_id"), before the rows that need it.
// A Manifest or Want longer than one message (49000 bytes of JSON) goes in
// parts: "ManifestPart"/"WantPart" messages and the plain variant last. The
// phone's Manifest says "parts":1; it sends its Want in parts only to a
// desktop whose Manifest said the same.
//
// Output: one JSON object per line on standard output:
//   {"event":"sas","code":"123456"}
//   {"event":"done","manifest":{…},"want":{…},"rows":[{table, cols}],"files":{rel: base64},
//    "work_ms": <time spent encoding and encrypting what the phone sent>}
// Failures: {"event":"error","message":"…"} and exit status 1.
import { createRequire } from 'node:module';
import crypto from 'node:crypto';
import net from 'node:net';
import fs from 'node:fs';

const require = createRequire(import.meta.url);
const createNoise = require('noise-c.wasm');

const PROTOCOL = 'Noise_XX_25519_ChaChaPoly_BLAKE2s';
const CHUNK_CHARS = 48000;
const MAX_JSON = 49000;
const TABLES = [
  ['conditions', 'condition'],
  ['documents', 'document'],
  ['symptom_entries', 'symptom_entry'],
  ['appointments', 'appointment'],
  ['deadlines', 'deadline'],
  ['record_requests', 'record_request'],
];

function say(obj) {
  process.stdout.write(JSON.stringify(obj) + '\n');
}

function parseArgs(argv) {
  const out = { garbage: false, parts: true, stall: false };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--offer') out.offer = JSON.parse(argv[++i]);
    else if (argv[i] === '--offer-file') out.offer = JSON.parse(fs.readFileSync(argv[++i], 'utf8'));
    else if (argv[i] === '--data') out.data = JSON.parse(fs.readFileSync(argv[++i], 'utf8'));
    else if (argv[i] === '--garbage') out.garbage = true;
    else if (argv[i] === '--no-parts') out.parts = false;
    else if (argv[i] === '--stall') out.stall = true;
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  if (!out.offer) throw new Error('--offer is required');
  out.data = out.data ?? {};
  return out;
}

// Frames: 4-byte little-endian length, then the body.
class FrameSocket {
  constructor(socket) {
    this.socket = socket;
    this.buffer = Buffer.alloc(0);
    this.waiters = [];
    this.closed = null;
    socket.on('data', (d) => {
      this.buffer = Buffer.concat([this.buffer, d]);
      this.wake();
    });
    socket.on('close', () => {
      this.closed = 'connection closed';
      this.wake();
    });
    socket.on('error', (e) => {
      this.closed = e.message;
      this.wake();
    });
  }
  wake() {
    const w = this.waiters;
    this.waiters = [];
    w.forEach((f) => f());
  }
  async read() {
    for (;;) {
      if (this.buffer.length >= 4) {
        const len = this.buffer.readUInt32LE(0);
        if (this.buffer.length >= 4 + len) {
          const body = this.buffer.subarray(4, 4 + len);
          this.buffer = this.buffer.subarray(4 + len);
          return new Uint8Array(body);
        }
      }
      if (this.closed) throw new Error(`recv: ${this.closed}`);
      await new Promise((r) => this.waiters.push(r));
    }
  }
  // False when the socket's buffer is full: wait for drain() before more.
  write(body) {
    const frame = Buffer.allocUnsafe(4 + body.length);
    frame.writeUInt32LE(body.length, 0);
    frame.set(body, 4);
    return this.socket.write(frame);
  }
  drain() {
    return new Promise((resolve) => this.socket.once('drain', resolve));
  }
}

function hex(bytes) {
  return Buffer.from(bytes).toString('hex');
}

function shortCode(hash) {
  const n = Buffer.from(hash).readUInt32LE(0) % 1000000;
  return String(n).padStart(6, '0');
}

function connect(host, port) {
  return new Promise((resolve, reject) => {
    const s = net.connect({ host, port }, () => resolve(s));
    s.once('error', reject);
  });
}

async function handshake(noise, frames, offer) {
  const { constants } = noise;
  const hs = noise.HandshakeState(PROTOCOL, constants.NOISE_ROLE_INITIATOR);
  const [priv] = noise.CreateKeyPair(constants.NOISE_DH_CURVE25519);
  hs.Initialize(null, priv, null, null);
  frames.write(hs.WriteMessage());
  hs.ReadMessage(await frames.read(), false);
  const remote = hex(hs.GetRemotePublicKey());
  if (remote !== offer.pk_hex) throw new Error(`desktop key ${remote} does not match the offer`);
  frames.write(hs.WriteMessage());
  const code = shortCode(hs.GetHandshakeHash());
  const [send, recv] = hs.Split();
  return { code, send, recv };
}

// The phone's own work: JSON, base64 and encryption of what it sends.
let workNs = 0n;

function channel(frames, ciphers) {
  const empty = new Uint8Array(0);
  return {
    // `make` builds the message; its time counts as the phone's work.
    send(msg, make = () => msg) {
      const t0 = process.hrtime.bigint();
      const plain = Buffer.from(JSON.stringify(make()));
      if (plain.length > MAX_JSON) throw new Error('message too large for one frame');
      const sealed = ciphers.send.EncryptWithAd(empty, plain);
      workNs += process.hrtime.bigint() - t0;
      return frames.write(sealed);
    },
    async recv() {
      const plain = ciphers.recv.DecryptWithAd(empty, await frames.read());
      return JSON.parse(new TextDecoder().decode(plain));
    },
  };
}

function manifestOf(data) {
  const tables = {};
  for (const [name] of TABLES) tables[name] = (data.tables?.[name] ?? []).map((r) => [r.sync_uid, r.updated_at]);
  return { tables, tombstones: data.tombstones ?? [] };
}

function size(value) {
  return Buffer.byteLength(JSON.stringify(value));
}

// Cuts a list into message-sized parts: `entries` are [table or null, item]
// in order, `make` builds one part's body from its entries.
function cut(entries, make) {
  const parts = [];
  let current = [];
  let used = 100;
  for (const e of entries) {
    const need = size(e[1]) + (e[0] ? e[0].length + 6 : 0) + 1;
    if (current.length && used + need > MAX_JSON) {
      parts.push(make(current));
      current = [];
      used = 100;
    }
    current.push(e);
    used += need;
  }
  parts.push(make(current));
  return parts;
}

function sendList(ch, variant, body, entries, make, parts) {
  if (size({ [variant]: body }) <= MAX_JSON || !parts) return ch.send({ [variant]: body });
  const pieces = cut(entries, make);
  pieces.forEach((p, i) => ch.send({ [i === pieces.length - 1 ? variant : `${variant}Part`]: p }));
}

function sendManifest(ch, manifest, parts) {
  const body = parts ? { ...manifest, parts: 1 } : manifest;
  const entries = [
    ...Object.entries(manifest.tables).flatMap(([name, rows]) => rows.map((r) => [name, r])),
    ...manifest.tombstones.map((t) => [null, t]),
  ];
  const make = (es) => {
    const tables = {};
    const tombstones = [];
    for (const [name, item] of es) (name ? (tables[name] ??= []) : tombstones).push(item);
    return { tables, tombstones, parts: 1 };
  };
  sendList(ch, 'Manifest', body, entries, make, parts);
}

function sendWant(ch, want, parts) {
  const entries = Object.entries(want.tables).flatMap(([name, uids]) => uids.map((u) => [name, u]));
  const make = (es) => {
    const tables = {};
    for (const [name, uid] of es) (tables[name] ??= []).push(uid);
    return { tables };
  };
  sendList(ch, 'Want', want, entries, make, parts);
}

// Receives a list that may come in parts, joined.
async function recvList(ch, variant, parts) {
  const whole = { tables: {}, tombstones: [] };
  for (;;) {
    const msg = await ch.recv();
    const part = msg[variant] ?? (parts ? msg[`${variant}Part`] : undefined);
    if (!part) throw new Error(`expected the desktop ${variant === 'Want' ? 'want list' : 'manifest'}`);
    for (const [name, list] of Object.entries(part.tables)) (whole.tables[name] ??= []).push(...list);
    whole.tombstones.push(...(part.tombstones ?? []));
    if (part.parts) whole.parts = part.parts;
    if (msg[variant]) return whole;
  }
}

// The usual rule: rows the phone lacks or holds older, unless its own
// tombstone at or after the desktop's version says the row is gone.
function wantOf(data, desktop) {
  if (data.want) return { tables: data.want };
  const tables = {};
  for (const [name, entity] of TABLES) {
    const mine = new Map((data.tables?.[name] ?? []).map((r) => [r.sync_uid, r.updated_at]));
    const uids = [];
    for (const [uid, at] of desktop.tables[name] ?? []) {
      const gone = (data.tombstones ?? []).some((t) => t[0] === entity && t[1] === uid && t[2] >= at);
      if (gone) continue;
      if (!mine.has(uid) || at > mine.get(uid)) uids.push(uid);
    }
    if (uids.length) tables[name] = uids;
  }
  return { tables };
}

// The rows to send per table: the wanted ones (or all) plus the conditions
// they point to.
function sendSet(data, wanted) {
  const set = {};
  for (const [name] of TABLES) {
    const rows = data.tables?.[name] ?? [];
    set[name] = new Set(data.send_all ? rows.map((r) => r.sync_uid) : wanted[name] ?? []);
  }
  for (const [name] of TABLES) {
    for (const row of data.tables?.[name] ?? []) {
      const ref = row.__fk__related_condition_id;
      if (set[name].has(row.sync_uid) && typeof ref === 'string') set.conditions.add(ref);
    }
  }
  return set;
}

function sendFile(ch, data, rel) {
  const text = data.files[rel];
  const pieces = [];
  for (let i = 0; i < text.length; i += CHUNK_CHARS) pieces.push(text.slice(i, i + CHUNK_CHARS));
  if (!pieces.length) pieces.push('');
  pieces.forEach((p, i) => ch.send({ BlobChunk: { rel, data_b64: p, last: i === pieces.length - 1 } }));
}

// Random bytes that generated files are cut from, made once so that making
// test data does not weigh on the timing of the exchange.
const POOL = crypto.randomBytes(4 << 20);

// A generated file: chunks of random bytes sent as they are cut, waiting
// whenever the desktop has not yet taken the previous ones.
async function sendGeneratedFile(ch, frames, rel, bytes) {
  const chunkBytes = (CHUNK_CHARS / 4) * 3;
  let left = bytes;
  let at = rel.length * 997;
  do {
    const n = Math.min(chunkBytes, left);
    at = (at + 7919) % (POOL.length - chunkBytes);
    const buf = POOL.subarray(at, at + n);
    left -= n;
    const last = left === 0;
    const ok = ch.send(null, () => ({ BlobChunk: { rel, data_b64: buf.toString('base64'), last } }));
    if (!ok) await frames.drain();
  } while (left > 0);
}

function generate(data) {
  const g = data.generate;
  if (!g) return;
  const uid = (prefix, i) => prefix + i.toString(16).padStart(31, '0');
  const at = '2025-04-01T00:00:00.000Z';
  data.tables = { ...(data.tables ?? {}) };
  data.tables.documents = [...(data.tables.documents ?? [])];
  data.tables.symptom_entries = [...(data.tables.symptom_entries ?? [])];
  data.generated = {};
  for (let i = 0; i < g.rows; i++) {
    if (i < g.files) {
      const rel = `blobs/${uid('e', i)}.vdb`;
      data.generated[rel] = g.bytes;
      data.tables.documents.push({ sync_uid: uid('d', i), updated_at: at, title: `Scan ${i}`, category: 'Other',
        added_at: at, file_blob_path: rel, file_size: g.bytes, mime_type: 'application/pdf', __tags__: [] });
    } else {
      data.tables.symptom_entries.push({ sync_uid: uid('s', i), updated_at: at, entry_date: '2025-04-01',
        created_at: at, description: `Generated entry ${i}: headache after work, rested two hours.`, severity: 4 });
    }
  }
}

async function sendRows(ch, frames, data, wanted) {
  const set = sendSet(data, wanted);
  for (const [name] of TABLES) {
    for (const row of data.tables?.[name] ?? []) {
      if (!set[name].has(row.sync_uid)) continue;
      if (!ch.send({ Row: { table: name, cols: row } })) await frames.drain();
      const rel = name === 'documents' ? row.file_blob_path : '';
      if (rel && data.generated?.[rel] !== undefined) await sendGeneratedFile(ch, frames, rel, data.generated[rel]);
      else if (rel && data.files?.[rel] !== undefined) sendFile(ch, data, rel);
    }
  }
  ch.send('DoneSending');
}

async function receiveRows(ch) {
  const rows = [];
  const files = {};
  const gathering = {};
  for (;;) {
    const msg = await ch.recv();
    if (msg === 'DoneSending') return { rows, files };
    if (msg.Row) rows.push(msg.Row);
    else if (msg.BlobChunk) {
      const { rel, data_b64: piece, last } = msg.BlobChunk;
      gathering[rel] = (gathering[rel] ?? '') + piece;
      if (last) {
        files[rel] = gathering[rel];
        delete gathering[rel];
      }
    } else throw new Error(`unexpected message ${JSON.stringify(msg).slice(0, 200)}`);
  }
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  generate(args.data);
  const socket = await connect(args.offer.host, args.offer.port);
  if (args.garbage) {
    socket.end(Buffer.from('GET / HTTP/1.1\r\nHost: phone\r\n\r\n'));
    say({ event: 'sent-garbage' });
    return;
  }
  const noise = await new Promise((resolve) => createNoise(resolve));
  const frames = new FrameSocket(socket);
  const ciphers = await handshake(noise, frames, args.offer);
  say({ event: 'sas', code: ciphers.code });
  const ch = channel(frames, ciphers);

  if (args.stall) return new Promise(() => {});  // paired, then silent until killed

  sendManifest(ch, manifestOf(args.data), args.parts);
  const desktopManifest = await recvList(ch, 'Manifest', args.parts);
  const partsBothWays = args.parts && desktopManifest.parts >= 1;
  sendWant(ch, wantOf(args.data, desktopManifest), partsBothWays);
  const desktopWant = await recvList(ch, 'Want', args.parts);
  delete desktopWant.tombstones;
  await sendRows(ch, frames, args.data, desktopWant.tables);
  const received = await receiveRows(ch);
  socket.end();
  delete desktopManifest.parts;
  if (args.data.generate) for (const rel of Object.keys(received.files)) received.files[rel] = received.files[rel].length;
  say({ event: 'done', manifest: desktopManifest, want: desktopWant, ...received, work_ms: Number(workNs) / 1e6 });
}

main().catch((e) => {
  say({ event: 'error', message: String(e?.message ?? e) });
  process.exit(1);
});
