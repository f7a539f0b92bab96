import { describe, expect, it, vi } from 'vitest';
import { RATES_NO_KEY, RATES_NOT_VERIFIED, checkRatesPack, decodeBase64, ratesLine, type RatesCheckDeps, type RatesStatus } from './ratesCheck';

const URL = 'https://maker.example/corvane/rates/va-compensation.json';
const PACK = '{"schema":1}';
const SIG = Uint8Array.from({ length: 64 }, (_, i) => i);
const SIG_TEXT = `  ${btoa(String.fromCharCode(...SIG))}\n`;
const BUILT_IN: RatesStatus = { source: 'builtin', effectiveLabel: 'December 1, 2025', effectiveDate: '2025-12-01', packsVerifiable: true };
const UPDATED: RatesStatus = { source: 'pack', effectiveLabel: 'December 1, 2026', effectiveDate: '2026-12-01', packsVerifiable: true };

type Files = Record<string, Response | Error>;

function deps(files: Files, apply: RatesCheckDeps['apply'], status = vi.fn(async (): Promise<RatesStatus> => UPDATED)) {
  const fetch = vi.fn(async (url: string, _init: RequestInit) => {
    const answer = files[url];
    if (answer === undefined) return new Response('missing', { status: 404 });
    if (answer instanceof Error) throw answer;
    return answer;
  });
  return { url: URL, current: BUILT_IN, fetch, apply: vi.fn(apply), readStatus: status };
}

const served = (sig: string = SIG_TEXT): Files => ({ [URL]: new Response(PACK), [`${URL}.sig`]: new Response(sig) });

describe('the rate-pack check', () => {
  it('hands the pack bytes and the decoded signature to the back end, uncached, and reports the new rates', async () => {
    const d = deps(served(), async () => ({ applied: true, effectiveLabel: 'December 1, 2026', effectiveDate: '2026-12-01' }));
    expect(await checkRatesPack(d)).toEqual({ message: 'Pay rates updated to December 1, 2026.', status: UPDATED });
    expect(d.fetch.mock.calls.map(([url, init]) => [url, init?.cache])).toEqual([
      [URL, 'no-store'],
      [`${URL}.sig`, 'no-store'],
    ]);
    expect(d.apply).toHaveBeenCalledWith([...new TextEncoder().encode(PACK)], [...SIG]);
  });

  it('says nothing for a pack that is not newer, and reads the rates again', async () => {
    const status = vi.fn(async (): Promise<RatesStatus> => BUILT_IN);
    const d = deps(served(), async () => ({ applied: false, effectiveLabel: 'x', effectiveDate: '2025-12-01' }), status);
    expect(await checkRatesPack(d)).toEqual({ message: null, status: BUILT_IN });
    expect(status).toHaveBeenCalledOnce();
  });

  it('warns when the back end refuses the pack', async () => {
    const d = deps(served(), async () => Promise.reject({ kind: 'crypto', message: 'Rate pack failed its signature check.' }));
    expect(await checkRatesPack(d)).toEqual({ message: RATES_NOT_VERIFIED, status: UPDATED });
  });

  it.each<[string, Files]>([
    ['the pack is missing', { [`${URL}.sig`]: new Response(SIG_TEXT) }],
    ['the signature answers an error status', { [URL]: new Response(PACK), [`${URL}.sig`]: new Response('no', { status: 500 }) }],
    ['the network fails', { [URL]: new TypeError('Failed to fetch'), [`${URL}.sig`]: new Response(SIG_TEXT) }],
    ['the signature is not base64', served('not base64!')],
  ])('stays silent and applies nothing when %s', async (_, files) => {
    const d = deps(files, async () => ({ applied: true, effectiveLabel: '', effectiveDate: '' }));
    expect(await checkRatesPack(d)).toBeNull();
    expect(d.apply).not.toHaveBeenCalled();
  });

  it('fetches nothing in a build that cannot check packs, and says why', async () => {
    const current = { ...BUILT_IN, packsVerifiable: false };
    const d = { ...deps(served(), async () => ({ applied: true, effectiveLabel: '', effectiveDate: '' })), current };
    expect(await checkRatesPack(d)).toEqual({ message: RATES_NO_KEY, status: current });
    expect(d.fetch).not.toHaveBeenCalled();
  });

  it('makes no request without an address', async () => {
    const d = { ...deps(served(), async () => ({ applied: true, effectiveLabel: '', effectiveDate: '' })), url: '' };
    expect(await checkRatesPack(d)).toBeNull();
    expect(d.fetch).not.toHaveBeenCalled();
  });
});

it('decodes base64 and refuses anything else', () => {
  expect(decodeBase64(' AAEC ')).toEqual(Uint8Array.from([0, 1, 2]));
  expect([decodeBase64('A'), decodeBase64('AA=A'), decodeBase64('****')]).toEqual([null, null, null]);
});

it('names where the rates in force came from', () => {
  expect(ratesLine(BUILT_IN)).toBe('VA pay rates effective December 1, 2025 (built-in).');
  expect(ratesLine(UPDATED)).toBe('VA pay rates effective December 1, 2026 (updated).');
});
