// @vitest-environment jsdom
// The rate check from the About section, with the back end and the maker's
// site played by the test: the product build trusts no development key, so
// an accepted pack is shown here rather than in the browser test.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, expect, it, vi } from 'vitest';
import { RATES_PACK_URL } from '../../rules/config';
import type { RatesStatus } from '../../rules/ratesCheck';
import { AboutSection } from './AboutSection';

const BUILT_IN: RatesStatus = { source: 'builtin', effectiveLabel: 'December 1, 2025', effectiveDate: '2025-12-01', packsVerifiable: true };
const UPDATED: RatesStatus = { source: 'pack', effectiveLabel: 'December 1, 2026', effectiveDate: '2026-12-01', packsVerifiable: true };
const PACK = '{"schema":1,"kind":"va-compensation"}';

const backEnd = vi.hoisted(() => ({ calls: [] as [string, unknown][] }));
vi.mock('../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../bridge/commands')>()),
  hostCall: async (operation: string) => (operation === 'update_check' ? null : undefined),
  call: async (name: string, args: unknown) => {
    backEnd.calls.push([name, args]);
    if (name === 'apply_rates_pack') return { applied: true, effectiveLabel: 'December 1, 2026', effectiveDate: '2026-12-01' };
    if (name === 'get_rates_status') return UPDATED;
    throw new Error(`unexpected ${name}`);
  },
}));

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  backEnd.calls = [];
});

function Harness() {
  const [rates, setRates] = useState<RatesStatus>(BUILT_IN);
  return <AboutSection version="1.2.3" rates={rates} onRates={setRates} openHelp={() => undefined} showWelcome={() => undefined} />;
}

it('applies a pack the back end accepts, says so in green and shows the updated rates', async () => {
  const fetch = vi.fn(async (url: string) =>
    url === RATES_PACK_URL ? new Response(PACK) : new Response(btoa('\u0001'.repeat(64))),
  );
  vi.stubGlobal('fetch', fetch);
  render(<Harness />);
  expect(screen.getByTestId('rates-line').textContent).toBe('VA pay rates effective December 1, 2025 (built-in).');

  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Check for updates' })));

  const message = await screen.findByText('Pay rates updated to December 1, 2026.');
  expect(message.className).toContain('success-text');
  expect(screen.getByTestId('rates-line').textContent).toBe(
    'VA pay rates effective December 1, 2026 (updated). Pay rates updated to December 1, 2026.',
  );
  expect(screen.getByTestId('update-status').textContent).toBe("You're on the latest version.");
  expect(fetch.mock.calls.map(([url]) => url)).toEqual([RATES_PACK_URL, `${RATES_PACK_URL}.sig`]);
  const [, applied] = backEnd.calls.find(([name]) => name === 'apply_rates_pack')!;
  expect(applied).toEqual({ json: [...new TextEncoder().encode(PACK)], sig: Array(64).fill(1) });
});
