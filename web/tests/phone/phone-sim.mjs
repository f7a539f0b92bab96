#!/usr/bin/env node
// A stand-in for the companion phone app, for tests and for trying phone sync
// by hand. It reads the pairing offer (the JSON inside the QR code), connects,
// runs the Noise XX initiator with noise-c (compiled to WebAssembly, an
// implementation independent of the desktop's), checks the desktop's static
// key against `pk_hex`, prints the six-digit code, then runs one exchange from
// a JSON description of the phone's data and prints what it received.
//
// Usage:
//   node phone-sim.mjs (--offer '<offer json>' | --offer-file offer.json) [--data phone.json] [--garbage]
//
// phone.json (every key optional):
//   {
//     "tables":     { "<table>": [ { "sync_uid": "…", "updated_at": "…", …cols } ] },
//     "tombstones": [ ["document", "<uid>", "<deleted_at>"] ],
//     "files":      { "blobs/<name>.vdb": "<base64 of the plaintext>" },
//     "want":       { "<table>": ["<uid>", …] },   // instead of the usual rule
//     "send_all":   true                           // send every row, wanted or not
//   }
// Like the desktop, the phone also sends the condition each sent row points
// to ("__fk__related_condition_id"), before the rows that need it.
//
// Output: one JSON object per line on standard output:
//   {"event":"sas","code":"123456"}
//   {"event":"done","manifest":{…},"want":{…},"rows":[{table, cols}],"files":{rel: base64}}
// Failures: {"event":"error","message":"…"} and exit status 1.
import { createRequire } from 'node:module';
import net from 'node:net';
import fs from 'node:fs';

const require = createRequire(import.meta.url);
const createNoise = require('noise-c.wasm');

const PROTOCOL = 'Noise_XX_25519_ChaChaPoly_BLAKE2s';
const CHUNK_CHARS = 48000;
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
  const out = { garbage: false };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--offer') out.offer = JSON.parse(argv[++i]);
    else if (argv[i] === '--offer-file') out.offer = JSON.parse(fs.readFileSync(argv[++i], 'utf8'));
    else if (argv[i] === '--data') out.data = JSON.parse(fs.readFileSync(argv[++i], 'utf8'));
    else if (argv[i] === '--garbage') out.garbage = true;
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
  write(body) {
    const header = Buffer.alloc(4);
    header.writeUInt32LE(body.length, 0);
    this.socket.write(header);
    this.socket.write(Buffer.from(body));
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

function channel(frames, ciphers) {
  const empty = new Uint8Array(0);
  return {
    send(msg) {
      const plain = new TextEncoder().encode(JSON.stringify(msg));
      frames.write(ciphers.send.EncryptWithAd(empty, plain));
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
  return { Manifest: { tables, tombstones: data.tombstones ?? [] } };
}

// The usual rule: rows the phone lacks or holds older, unless its own
// tombstone at or after the desktop's version says the row is gone.
function wantOf(data, desktop) {
  if (data.want) return { Want: { tables: data.want } };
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
  return { Want: { tables } };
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

function sendRows(ch, data, wanted) {
  const set = sendSet(data, wanted);
  for (const [name] of TABLES) {
    for (const row of data.tables?.[name] ?? []) {
      if (!set[name].has(row.sync_uid)) continue;
      ch.send({ Row: { table: name, cols: row } });
      const rel = name === 'documents' ? row.file_blob_path : '';
      if (rel && data.files?.[rel] !== undefined) sendFile(ch, data, rel);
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

  ch.send(manifestOf(args.data));
  const desktopManifest = await ch.recv();
  if (!desktopManifest.Manifest) throw new Error('expected the desktop manifest');
  ch.send(wantOf(args.data, desktopManifest.Manifest));
  const desktopWant = await ch.recv();
  if (!desktopWant.Want) throw new Error('expected the desktop want list');
  sendRows(ch, args.data, desktopWant.Want.tables);
  const received = await receiveRows(ch);
  socket.end();
  say({ event: 'done', manifest: desktopManifest.Manifest, want: desktopWant.Want, ...received });
}

main().catch((e) => {
  say({ event: 'error', message: String(e?.message ?? e) });
  process.exit(1);
});
