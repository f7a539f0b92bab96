// @vitest-environment jsdom
// Erasing is not something to walk away from halfway: once it has started the
// panel stays, and if it is taken away anyway the erased vault still leaves the screen.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import type { EraseReport, RemovableItem } from '../../../rules/removal';
import { RemovalPanel } from './RemovalPanel';
import { withJsdomDialogs } from '../../../testing/jsdomDialogs';

const ITEMS: RemovableItem[] = [
  { id: 'vault', kind: 'core', label: 'Your vault', note: 'Everything.', path: '/home/v/vault', bytes: 2048 },
  { id: 'auto', kind: 'outside', label: 'Automatic backups', note: 'Chosen.', path: '/media/usb', bytes: 10 },
];
const REPORT: EraseReport = { deleted: ['/home/v/vault'], failed: [], uninstallerStarted: false, uninstallerMissing: false };

const backEnd = vi.hoisted(() => ({ finishErase: (_report: unknown) => undefined as void }));
vi.mock('../../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../../bridge/commands')>()),
  call: (name: string) => {
    if (name === 'list_removable_items') return Promise.resolve(ITEMS);
    if (name === 'erase_everything') return new Promise((resolve) => (backEnd.finishErase = resolve));
    return Promise.reject(new Error(`unexpected ${name}`));
  },
}));

withJsdomDialogs();

afterEach(cleanup);

async function startErasing() {
  const onClose = vi.fn();
  const onErased = vi.fn();
  const view = render(<RemovalPanel onClose={onClose} onErased={onErased} />);
  await screen.findByText('Your vault');
  fireEvent.click(screen.getByRole('radio', { name: /Erase everything and start over/ }));
  fireEvent.change(screen.getByLabelText('Type ERASE to confirm'), { target: { value: 'erase' } });
  fireEvent.click(screen.getByRole('button', { name: 'Erase everything' }));
  await screen.findByRole('button', { name: 'Erasing...' });
  return { ...view, onClose, onErased };
}

it('cannot be closed or changed while erasing, then shows the report', async () => {
  const { onClose, onErased } = await startErasing();
  fireEvent.click(screen.getByRole('button', { name: 'Close panel' }));
  fireEvent.click(screen.getByRole('button', { name: 'Make a backup first' }));
  expect(onClose).not.toHaveBeenCalled();
  expect(screen.getByRole('checkbox')).toHaveProperty('disabled', true);
  expect(screen.getByRole('radio', { name: /Remove Quillbrook/ })).toHaveProperty('disabled', true);

  await act(async () => backEnd.finishErase(REPORT));
  await screen.findByText('1 folder removed.');
  fireEvent.click(screen.getByRole('button', { name: 'Close' }));
  expect(onClose).toHaveBeenCalledTimes(1);
  expect(onErased).toHaveBeenCalledTimes(1);
});

it.each([
  ['returns to setup', false, 1],
  ['leaves the closing to the uninstaller', true, 0],
])('taken away mid-erase, it still %s when the erase ends', async (_name, uninstallerStarted, erased) => {
  const { unmount, onErased } = await startErasing();
  unmount();
  await act(async () => backEnd.finishErase({ ...REPORT, uninstallerStarted }));
  expect(onErased).toHaveBeenCalledTimes(erased);
});
