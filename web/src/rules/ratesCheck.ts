// The pay-rate half of "Check for updates": fetch the maker's signed rate
// table and hand it to the back end, which verifies and applies it. Any
// download problem is silent (the built-in or stored rates stay); only a
// pack the back end refuses is worth a word to the user.

import type { RatesApplyResult, RatesStatus } from './records';

export type { RatesApplyResult, RatesStatus } from './records';

export const RATES_NOT_VERIFIED = "Couldn't verify the latest rates. Keeping current ones.";

/** What a build without a rate-pack key says instead of checking (the back end's own refusal text). */
export const RATES_NO_KEY =
  'This copy of Quillbrook has no key for checking rate packs, so it keeps its built-in pay rates.';

/** The About section's line for the rates in force. */
export function ratesLine(status: RatesStatus): string {
  return `VA pay rates effective ${status.effectiveLabel} (${status.source === 'pack' ? 'updated' : 'built-in'}).`;
}

export interface RatesCheckDeps {
  /** The pack's address; empty means the check is off. */
  url: string;
  /** The rates in force as last read; a build that cannot verify packs downloads nothing. */
  current: RatesStatus | null;
  fetch: (url: string, init: RequestInit) => Promise<Response>;
  apply(json: number[], sig: number[]): Promise<RatesApplyResult>;
  readStatus(): Promise<RatesStatus>;
}

export interface RatesCheckOutcome {
  /** The green rate message, or RATES_NOT_VERIFIED; null for none. */
  message: string | null;
  /** The rates in force read afterwards; null when that read failed. */
  status: RatesStatus | null;
}

/** Bytes of a base64 text, or null when it is not base64. */
export function decodeBase64(text: string): Uint8Array | null {
  const compact = text.trim();
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(compact) || compact.length % 4 === 1) return null;
  try {
    return Uint8Array.from(atob(compact), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

async function download(deps: RatesCheckDeps): Promise<{ pack: Uint8Array; sig: Uint8Array } | null> {
  // Both at once and never from a cache: a stale pack would hide a newer one.
  const init: RequestInit = { cache: 'no-store' };
  try {
    const [pack, sig] = await Promise.all([deps.fetch(deps.url, init), deps.fetch(`${deps.url}.sig`, init)]);
    if (!pack.ok || !sig.ok) return null;
    const [packBytes, sigText] = await Promise.all([pack.arrayBuffer(), sig.text()]);
    const sigBytes = decodeBase64(sigText);
    return sigBytes === null ? null : { pack: new Uint8Array(packBytes), sig: sigBytes };
  } catch {
    return null;
  }
}

/**
 * Fetches and applies the rate pack. Resolves with null when nothing was
 * tried (no address, or the download failed in any way): the caller then
 * shows nothing and keeps what it has.
 */
export async function checkRatesPack(deps: RatesCheckDeps): Promise<RatesCheckOutcome | null> {
  if (deps.url.trim() === '') return null;
  // A pack this build cannot check would only be refused: say so, and fetch nothing.
  if (deps.current !== null && !deps.current.packsVerifiable) return { message: RATES_NO_KEY, status: deps.current };
  const files = await download(deps);
  if (files === null) return null;
  let message: string | null;
  try {
    const result = await deps.apply(Array.from(files.pack), Array.from(files.sig));
    message = result.applied ? `Pay rates updated to ${result.effectiveLabel}.` : null;
  } catch {
    message = RATES_NOT_VERIFIED;
  }
  const status = await deps.readStatus().catch(() => null);
  return { message, status };
}
