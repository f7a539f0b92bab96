// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Loaded } from '../ui/Loaded';
import { CommandError } from '../bridge/bridge';
import { createDataClient, DataProvider, useChange, useCommand, useRecordsChanged } from './data';

// The back end, as this test plays it: `answer` decides, `calls` records.
const backEnd = vi.hoisted(() => ({
  calls: [] as string[],
  answer: (_name: string): Promise<unknown> => new Promise(() => undefined),
}));
vi.mock('../bridge/commands', async (original) => ({
  ...(await original<typeof import('../bridge/commands')>()),
  call: (name: string) => {
    backEnd.calls.push(name);
    return backEnd.answer(name);
  },
}));

/** A promise the test settles by hand. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

const callsOf = (name: string) => backEnd.calls.filter((called) => called === name).length;

function mount(ui: React.ReactNode) {
  const client = createDataClient();
  const onChanged = vi.fn();
  const view = render(
    <DataProvider client={client} onChanged={onChanged}>
      {ui}
    </DataProvider>,
  );
  return { client, onChanged, ...view };
}

beforeEach(() => {
  backEnd.calls = [];
});
afterEach(cleanup);

describe('late results', () => {
  it('a read answered after its component is gone is never shown', async () => {
    const answer = deferred<number>();
    backEnd.answer = () => answer.promise;
    const seen: unknown[] = [];
    function Count() {
      const count = useCommand('document_count', {});
      if (count.data !== undefined) seen.push(count.data);
      return null;
    }
    const { unmount, client } = mount(<Count />);
    await waitFor(() => expect(callsOf('document_count')).toBe(1));
    unmount();
    await act(async () => answer.resolve(7));
    expect(seen).toEqual([]);
    // Nothing is listening any more, so nothing asks again either.
    expect(client.getQueryCache().find({ queryKey: ['command', 'document_count', {}] })?.getObserversCount()).toBe(0);
  });

  it('a change finishing after its component is gone settles nothing there, yet the data reloads', async () => {
    const saved = deferred<null>();
    backEnd.answer = (name) => (name === 'delete_deadline' ? saved.promise : Promise.resolve([]));
    const settled = vi.fn();
    let remove: (id: number) => void = () => undefined;
    function Remover() {
      const change = useChange('delete_deadline');
      remove = (id) => void change.run({ id }).then(settled, settled);
      return null;
    }
    function List() {
      useCommand('list_deadlines', {});
      return null;
    }
    function Screen({ withRemover }: { withRemover: boolean }) {
      return (
        <>
          <List />
          {withRemover && <Remover />}
        </>
      );
    }
    const view = mount(<Screen withRemover />);
    await waitFor(() => expect(callsOf('list_deadlines')).toBe(1));
    act(() => remove(3));
    view.rerender(
      <DataProvider client={view.client} onChanged={view.onChanged}>
        <Screen withRemover={false} />
      </DataProvider>,
    );
    await act(async () => saved.resolve(null));
    await waitFor(() => expect(callsOf('list_deadlines')).toBe(2));
    expect(settled).not.toHaveBeenCalled();
    expect(view.onChanged).toHaveBeenCalledTimes(1);
  });
});

describe('records changed', () => {
  function Titles({ command, testId }: { command: 'list_deadlines' | 'list_appointments'; testId: string }) {
    const list = useCommand(command, {});
    return <Loaded result={list}>{(rows) => <p data-testid={testId}>{rows.map((row) => row.title).join(',')}</p>}</Loaded>;
  }
  let announce: () => void = () => undefined;
  function Announcer() {
    announce = useRecordsChanged();
    return null;
  }

  it('reloads each shown view once and shows the new data; reads that do not follow changes stay', async () => {
    let version = 1;
    backEnd.answer = async (name) => {
      if (name === 'list_deadlines') return [{ title: `deadline v${version}` }];
      if (name === 'list_appointments') return [{ title: `appointment v${version}` }];
      return 'bytes';
    };
    function Blob() {
      useCommand('read_document_blob', { id: 1 }, { followChanges: false });
      return null;
    }
    const { onChanged } = mount(
      <>
        <Titles command="list_deadlines" testId="a" />
        <Titles command="list_deadlines" testId="a2" />
        <Titles command="list_appointments" testId="b" />
        <Blob />
        <Announcer />
      </>,
    );
    await waitFor(() => expect(screen.getByTestId('b').textContent).toBe('appointment v1'));
    // Two views of the same read share one request.
    expect(callsOf('list_deadlines')).toBe(1);
    expect(callsOf('list_appointments')).toBe(1);

    version = 2;
    act(() => announce());
    await waitFor(() => expect(screen.getByTestId('b').textContent).toBe('appointment v2'));
    expect(screen.getByTestId('a').textContent).toBe('deadline v2');
    expect(screen.getByTestId('a2').textContent).toBe('deadline v2');
    expect(callsOf('list_deadlines')).toBe(2);
    expect(callsOf('list_appointments')).toBe(2);
    expect(callsOf('read_document_blob')).toBe(1);
    expect(onChanged).toHaveBeenCalledTimes(1);
  });

  it('shows a failure as its message, unchanged, in the red box, and retries nothing', async () => {
    backEnd.answer = () => Promise.reject(new CommandError('locked', 'The vault is locked.'));
    mount(<Titles command="list_deadlines" testId="a" />);
    expect(screen.getByRole('status').textContent).toBe('Loading…');
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('The vault is locked.'));
    expect(callsOf('list_deadlines')).toBe(1);
  });

  it('turns a plain-text refusal into the message shown', async () => {
    backEnd.answer = () => Promise.reject('command `list_deadlines` missing required key `x`');
    mount(<Titles command="list_deadlines" testId="a" />);
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('command `list_deadlines` missing required key `x`'),
    );
  });
});
