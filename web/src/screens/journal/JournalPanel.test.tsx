// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDataClient, DataProvider } from '../../state/data';
import { todayKey } from '../../rules/dates';
import type { SymptomEntry } from '../../rules/records';
import { JournalPanel } from './JournalPanel';
import { withJsdomDialogs } from '../../testing/jsdomDialogs';

// The back end as this test plays it: a journal in memory.
const backEnd = vi.hoisted(() => ({
  entries: [] as SymptomEntry[],
  tracker: null as string | null,
  calls: [] as [string, unknown][],
  /** Holds "create_condition" until the test lets it through, as a busy back end would. */
  conditionGate: Promise.resolve() as Promise<void>,
}));
vi.mock('../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../bridge/commands')>()),
  call: async (name: string, args: Record<string, unknown> = {}) => {
    backEnd.calls.push([name, args]);
    switch (name) {
      case 'list_conditions':
        return [{ id: 1, name: 'Tinnitus', isServiceConnected: true, vaRating: null, bilateralLimb: null }];
      case 'list_symptom_entries':
        return backEnd.entries;
      case 'get_symptom_tracker':
        return backEnd.tracker;
      case 'create_condition':
        await backEnd.conditionGate;
        return { id: 7, name: args.name, isServiceConnected: false, vaRating: null, bilateralLimb: null };
      case 'create_symptom_entry':
        return { ...(args.new as object), id: 99 };
      case 'update_symptom_entry':
        return null;
      case 'delete_symptom_entry':
        backEnd.entries = backEnd.entries.filter((e) => e.id !== args.id);
        return null;
      case 'set_symptom_tracker':
        backEnd.tracker = args.json as string;
        return null;
      default:
        throw new Error(`unexpected ${name}`);
    }
  },
}));

withJsdomDialogs();

const today = todayKey();
const entry = (id: number, entryDate: string, condition: string | null): SymptomEntry => ({
  id, entryDate, condition, relatedConditionId: null, severity: 4, description: `Entry ${id}`,
  impact: null, durationHours: 2, createdAt: `${entryDate}T10:00:00Z`, editedAt: null,
});

beforeEach(() => {
  backEnd.entries = [entry(1, today, 'Tinnitus'), entry(2, today, 'back pain'), entry(3, today, 'Tinnitus')];
  backEnd.tracker = JSON.stringify({ symptoms: [{ id: 'a', name: 'Back Pain', createdAt: '' }] });
  backEnd.calls = [];
});
afterEach(cleanup);

function mount() {
  return render(
    <DataProvider client={createDataClient()}>
      <JournalPanel />
    </DataProvider>,
  );
}

describe('journal panel', { timeout: 60_000 }, () => {
  it('offers "+ Track" only for conditions the tracker does not follow, ignoring case', async () => {
    mount();
    await screen.findByText('3 entries');
    const cards = screen.getAllByTestId('entry-card');
    const trackable = cards.map((card) => within(card).queryByRole('button', { name: '+ Track' }) !== null);
    expect(trackable).toEqual([true, false, true]);

    fireEvent.click(within(cards[0]!).getByRole('button', { name: '+ Track' }));
    await screen.findByText('Tracking "Tinnitus" on the dashboard.');
    expect(JSON.parse(backEnd.tracker!).symptoms.map((s: { name: string }) => s.name)).toEqual(['Back Pain', 'Tinnitus']);
    await waitFor(() => expect(screen.queryAllByRole('button', { name: '+ Track' })).toHaveLength(0));
  });

  it('keeps the day filter on when its last entry is deleted', async () => {
    backEnd.entries = [entry(1, today, null)];
    mount();
    const day = await screen.findByRole('button', { name: /: 1 entry$/ });
    fireEvent.click(day);
    await screen.findByText(/^Entries on /);
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    const confirm = await screen.findByRole('dialog', { name: 'Delete this entry?' });
    fireEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await screen.findByTestId('journal-empty');
    expect(screen.getByTestId('journal-heading').textContent).toMatch(/^Entries on /);
    expect(screen.getByRole('button', { name: /^Clear day filter \(/ })).toBeTruthy();
    expect(backEnd.calls.filter(([name]) => name === 'delete_symptom_entry')).toEqual([['delete_symptom_entry', { id: 1 }]]);
  });

  it.each([
    ['added with Enter, still on its way', true],
    ['typed, never added', false],
  ])('a new condition %s is added once and the entry is saved with it', async (_, pressEnter) => {
    let release = () => undefined as void;
    backEnd.conditionGate = new Promise((resolve) => (release = resolve));
    mount();
    fireEvent.click(await screen.findByRole('button', { name: /New entry/ }));
    const form = await screen.findByTestId('entry-form');
    fireEvent.change(within(form).getByLabelText('Condition'), { target: { value: 'add-new' } });
    const name = within(form).getByLabelText('Condition');
    fireEvent.change(name, { target: { value: 'Migraines' } });
    if (pressEnter) fireEvent.keyDown(name, { key: 'Enter' });
    fireEvent.change(within(form).getByLabelText('Description'), { target: { value: 'Headache all afternoon' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Add entry' }));
    await waitFor(() => expect(backEnd.calls.some(([call]) => call === 'create_condition')).toBe(true));
    expect(backEnd.calls.some(([call]) => call === 'create_symptom_entry')).toBe(false);
    release();
    await waitFor(() => expect(screen.queryByTestId('entry-form')).toBeNull());
    const made = backEnd.calls.filter(([call]) => call === 'create_condition' || call === 'create_symptom_entry');
    expect(made.map(([call]) => call)).toEqual(['create_condition', 'create_symptom_entry']);
    expect(made[1]![1]).toMatchObject({ new: { relatedConditionId: 7, condition: null, description: 'Headache all afternoon' } });
  });

  it("keeps an older entry's own condition text when it is saved unchanged, and drops it for a condition chosen instead", async () => {
    mount();
    const first = (await screen.findAllByTestId('entry-card'))[0]!;
    fireEvent.click(within(first).getByRole('button', { name: /Edit/ }));
    let form = await screen.findByTestId('entry-form');
    expect((within(form).getByLabelText('Condition') as HTMLSelectElement).selectedOptions[0]!.textContent).toBe('Tinnitus');
    fireEvent.click(within(form).getByRole('button', { name: 'Save changes' }));
    await waitFor(() => expect(screen.queryByTestId('entry-form')).toBeNull());

    fireEvent.click(within((await screen.findAllByTestId('entry-card'))[0]!).getByRole('button', { name: /Edit/ }));
    form = await screen.findByTestId('entry-form');
    fireEvent.change(within(form).getByLabelText('Condition'), { target: { value: '1' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Save changes' }));
    await waitFor(() => expect(screen.queryByTestId('entry-form')).toBeNull());
    const patches = backEnd.calls.filter(([call]) => call === 'update_symptom_entry').map(([, args]) => (args as { patch: object }).patch);
    expect(patches).toMatchObject([
      { relatedConditionId: null, condition: 'Tinnitus' },
      { relatedConditionId: 1, condition: null },
    ]);
  });
});
