// @vitest-environment jsdom
import { cleanup, configure, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { createDataClient, DataProvider } from '../../lib/data';
import { HandoffDialog } from './HandoffDialog';

const backEnd = vi.hoisted(() => ({ documents: (): Promise<unknown> => Promise.resolve([]) }));
vi.mock('../../lib/commands', async (original) => ({
  ...(await original<typeof import('../../lib/commands')>()),
  call: async (name: string) => {
    if (name === 'list_documents') return backEnd.documents();
    throw new Error(`unexpected ${name}`);
  },
}));

beforeAll(() => {
  configure({ asyncUtilTimeout: 15_000 });
  HTMLDialogElement.prototype.showModal = function (this: HTMLDialogElement) {
    this.open = true;
  };
  HTMLDialogElement.prototype.close = function (this: HTMLDialogElement) {
    this.open = false;
  };
});
afterEach(cleanup);

const EMPTY = 'No documents yet. Import your records first, then build the packet.';

describe('handoff dialog document list', { timeout: 60_000 }, () => {
  it.each([
    ['an empty vault', () => Promise.resolve([]), EMPTY, null],
    [
      'a failed read',
      () => Promise.reject({ kind: 'locked', message: 'The vault is locked.' }),
      'The vault is locked.',
      EMPTY,
    ],
  ])('%s', async (_case, documents, shown, absent) => {
    backEnd.documents = documents;
    render(
      <DataProvider client={createDataClient()}>
        <HandoffDialog onClose={() => {}} />
      </DataProvider>,
    );
    await screen.findByText(shown);
    expect(screen.queryByText('Loading documents…')).toBeNull();
    if (absent !== null) expect(screen.queryByText(absent)).toBeNull();
  });
});
