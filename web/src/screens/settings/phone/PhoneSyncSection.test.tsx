// @vitest-environment jsdom
// The pairing steps with the back end and its "sync-phone" events played by
// the test: offer, code, sync and outcome; an error and "Try again"; and that
// leaving the section mid-pairing closes the port.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { createDataClient, DataProvider } from '../../../state/data';
import { PhoneSyncSection } from './PhoneSyncSection';

const OFFER = { qrSvg: '<svg xmlns="http://www.w3.org/2000/svg"/>', host: '192.168.1.20', port: 50123 };

const backEnd = vi.hoisted(() => ({
  calls: [] as string[],
  listeners: new Map<string, (payload: unknown) => void>(),
  replies: {} as Record<string, () => unknown>,
}));

vi.mock('../../../bridge/bridge', async (original) => ({
  ...(await original<typeof import('../../../bridge/bridge')>()),
  onEvent: (name: string, listener: (payload: unknown) => void) => {
    backEnd.listeners.set(name, listener);
    return () => backEnd.listeners.delete(name);
  },
}));
vi.mock('../../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../../bridge/commands')>()),
  call: async (name: string) => {
    backEnd.calls.push(name);
    const reply = backEnd.replies[name];
    if (reply === undefined) throw new Error(`unexpected ${name}`);
    return reply();
  },
}));

afterEach(() => {
  cleanup();
  backEnd.calls = [];
  backEnd.listeners.clear();
  backEnd.replies = {};
});

function show() {
  const changed = vi.fn();
  const view = render(
    <DataProvider client={createDataClient()} onChanged={changed}>
      <PhoneSyncSection />
    </DataProvider>,
  );
  return { changed, view };
}

const click = (name: string) => act(async () => fireEvent.click(screen.getByRole('button', { name })));
const phoneSays = (payload: unknown) => act(async () => backEnd.listeners.get('sync-phone')?.(payload));

it('pairs, shows the code, syncs and tells the counts, then every screen reloads', async () => {
  backEnd.replies = {
    sync_phone_start: () => OFFER,
    sync_phone_confirm: () => ({ inserted: 2, updated: 1, deleted: 0 }),
    sync_phone_cancel: () => null,
  };
  const { changed } = show();
  await click('Pair a phone');

  const qr = screen.getByTestId('phone-qr') as HTMLImageElement;
  expect(decodeURIComponent(qr.src)).toContain(OFFER.qrSvg);
  expect(screen.getByTestId('phone-address').textContent).toBe('Address 192.168.1.20, port 50123');
  expect(screen.getByText(/same network/)).toBeTruthy();

  await phoneSays({ stage: 'sas', sas: '048213' });
  expect(screen.getByTestId('phone-code').textContent).toBe('048213');
  expect(screen.getByText('Does your phone show the same code?')).toBeTruthy();

  await click('Yes, sync now');
  expect(screen.getByTestId('phone-outcome').textContent).toBe(
    'Sync finished. From your phone: 2 records added, 1 record updated, 0 records removed.',
  );
  expect(changed).toHaveBeenCalledTimes(1);
  expect(backEnd.calls).toEqual(['sync_phone_start', 'sync_phone_confirm']);
});

it('shows the progress indicator while the sync runs', async () => {
  let finish: (counts: unknown) => void = () => undefined;
  backEnd.replies = {
    sync_phone_start: () => OFFER,
    sync_phone_confirm: () => new Promise((resolve) => (finish = resolve)),
  };
  show();
  await click('Pair a phone');
  await phoneSays({ stage: 'sas', sas: '111111' });
  await click('Yes, sync now');
  expect(screen.getByRole('status').textContent).toContain('Syncing with your phone');
  await act(async () => finish({ inserted: 0, updated: 0, deleted: 0 }));
  expect(screen.getByTestId('phone-outcome').textContent).toContain('already up to date');
});

it.each([
  ['an error event', async () => phoneSays({ stage: 'error', message: 'handshake' }), 'handshake'],
  [
    'a failed confirm',
    async () => {
      await phoneSays({ stage: 'sas', sas: '123456' });
      await click('Yes, sync now');
    },
    'recv: connection closed',
  ],
])('after %s shows the message unchanged and "Try again" makes a new offer', async (_, fail, message) => {
  backEnd.replies = {
    sync_phone_start: () => OFFER,
    sync_phone_confirm: () => Promise.reject({ kind: 'internal', message: 'recv: connection closed' }),
  };
  const { changed } = show();
  await click('Pair a phone');
  await fail();
  expect(screen.getByTestId('phone-error').textContent).toBe(message);

  await click('Try again');
  expect(screen.getByTestId('phone-qr')).toBeTruthy();
  expect(backEnd.calls.filter((name) => name === 'sync_phone_start')).toHaveLength(2);
  // Part of a failed sync may have been merged: the screens reload all the same.
  expect(changed).toHaveBeenCalledTimes(message === 'handshake' ? 0 : 1);
});

it('ignores a code that arrives when no pairing waits for one', async () => {
  backEnd.replies = { sync_phone_start: () => OFFER, sync_phone_cancel: () => null };
  show();
  await click('Pair a phone');
  await click('Cancel');
  await phoneSays({ stage: 'sas', sas: '123456' });
  expect(screen.queryByTestId('phone-code')).toBeNull();
  expect(screen.getByRole('button', { name: 'Pair a phone' })).toBeTruthy();
  expect(backEnd.calls).toEqual(['sync_phone_start', 'sync_phone_cancel']);
});

it.each([
  ['while the code waits', true],
  ['while waiting for the phone', false],
])('leaving the section %s cancels the pairing', async (_, withCode) => {
  backEnd.replies = { sync_phone_start: () => OFFER, sync_phone_cancel: () => null };
  const { view } = show();
  await click('Pair a phone');
  if (withCode) await phoneSays({ stage: 'sas', sas: '123456' });
  view.unmount();
  expect(backEnd.calls).toEqual(['sync_phone_start', 'sync_phone_cancel']);
  expect(backEnd.listeners.size).toBe(0);
});

it('leaving before the port is open closes it as soon as it is', async () => {
  let open: (offer: unknown) => void = () => undefined;
  backEnd.replies = { sync_phone_start: () => new Promise((resolve) => (open = resolve)), sync_phone_cancel: () => null };
  const { view } = show();
  await click('Pair a phone');
  view.unmount();
  await act(async () => open(OFFER));
  expect(backEnd.calls.filter((name) => name === 'sync_phone_cancel').length).toBeGreaterThanOrEqual(1);
});

it('leaving after the sync finished cancels nothing', async () => {
  backEnd.replies = { sync_phone_start: () => OFFER, sync_phone_confirm: () => ({ inserted: 1, updated: 0, deleted: 0 }) };
  const { view } = show();
  await click('Pair a phone');
  await phoneSays({ stage: 'sas', sas: '123456' });
  await click('Yes, sync now');
  view.unmount();
  expect(backEnd.calls).not.toContain('sync_phone_cancel');
});

it('without a network address says the computer needs a network and closes the port', async () => {
  backEnd.replies = { sync_phone_start: () => ({ ...OFFER, host: '127.0.0.1' }), sync_phone_cancel: () => null };
  show();
  await click('Pair a phone');
  expect(screen.queryByTestId('phone-qr')).toBeNull();
  expect(screen.getByRole('alert').textContent).toContain('needs to be on a network your phone can reach');
  expect(backEnd.calls).toEqual(['sync_phone_start', 'sync_phone_cancel']);
  expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
});
