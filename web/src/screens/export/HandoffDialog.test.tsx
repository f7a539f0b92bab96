// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createDataClient, DataProvider } from '../../state/data';
import { HandoffDialog } from './HandoffDialog';
import { withJsdomDialogs } from '../../testing/jsdomDialogs';

// The back end and the folder picker as these tests play them; the page has no print root.
const backEnd = vi.hoisted(() => ({
  documents: (): Promise<unknown> => Promise.resolve([]),
  pickFolder: (): Promise<unknown> => Promise.resolve('/tmp/out'),
}));
vi.mock('../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../bridge/commands')>()),
  call: async (name: string) => {
    if (name === 'list_documents') return backEnd.documents();
    if (['list_conditions', 'list_symptom_entries', 'list_appointments'].includes(name)) return [];
    if (name === 'create_export_folder') return '/tmp/out/Quillbrook Handoff (1)';
    throw new Error(`unexpected ${name}`);
  },
  hostCall: async (name: string) => {
    if (name === 'dialog_open') return backEnd.pickFolder();
    throw new Error(`unexpected ${name}`);
  },
}));

withJsdomDialogs();
afterEach(cleanup);

function mount() {
  render(
    <DataProvider client={createDataClient()}>
      <HandoffDialog onClose={() => {}} />
    </DataProvider>,
  );
}

const EMPTY = 'No documents yet. Import your records first, then build the packet.';

describe('handoff dialog', { timeout: 60_000 }, () => {
  it.each([
    ['an empty vault', () => Promise.resolve([]), EMPTY, null],
    [
      'a failed read',
      () => Promise.reject({ kind: 'locked', message: 'The vault is locked.' }),
      'The vault is locked.',
      EMPTY,
    ],
  ])('document list: %s', async (_case, documents, shown, absent) => {
    backEnd.documents = documents;
    mount();
    await screen.findByText(shown);
    expect(screen.queryByText('Loading documents…')).toBeNull();
    if (absent !== null) expect(screen.queryByText(absent)).toBeNull();
  });

  it.each([
    ['the folder picker fails', () => Promise.reject({ kind: 'io', message: 'File error: no portal' }), 'File error: no portal'],
    [
      'neither the summary nor a copy is written',
      () => Promise.resolve('/tmp/out'),
      "Claim File Summary.pdf: The print area is missing — couldn't create the PDF.",
    ],
  ])('%s: "Couldn\'t prepare the packet", never "ready"', async (_case, pickFolder, reason) => {
    backEnd.documents = () => Promise.resolve([]);
    backEnd.pickFolder = pickFolder;
    mount();
    await screen.findByText(EMPTY);
    fireEvent.click(screen.getByRole('button', { name: 'Choose folder & generate' }));
    const failed = await screen.findByRole('dialog', { name: "Couldn't prepare the packet" });
    within(failed).getByText(reason);
    expect(screen.queryByRole('dialog', { name: 'Handoff packet ready' })).toBeNull();
  });

  it('remembers the choice to name copies by their titles', async () => {
    localStorage.clear();
    backEnd.documents = () => Promise.resolve([]);
    mount();
    const box = await screen.findByRole('checkbox', { name: /Name copies by their titles/ });
    expect((box as HTMLInputElement).checked).toBe(false);
    fireEvent.click(box);
    expect(localStorage.getItem('corvane.nameCopiesByTitle')).toBe('1');
    cleanup();
    mount();
    expect(((await screen.findByRole('checkbox', { name: /Name copies by their titles/ })) as HTMLInputElement).checked).toBe(true);
  });
});
