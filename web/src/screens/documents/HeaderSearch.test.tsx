// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { createDataClient, DataProvider } from '../../state/data';
import { FrameContext, type Frame } from '../../frame/frame';
import { HeaderSearch } from './HeaderSearch';
import { useDocumentList } from './useDocumentList';

const backEnd = vi.hoisted(() => ({ searches: [] as string[] }));
vi.mock('../../bridge/commands', () => ({
  call: async (name: string, args: { filter: { search?: string } }) => {
    if (name === 'document_count') return 0;
    if (name !== 'list_documents') return [];
    if (args.filter.search === undefined) return [];
    backEnd.searches.push(args.filter.search);
    const count = args.filter.search === 'many' ? 10 : 2;
    return Array.from({ length: count }, (_, index) => ({
      id: index + 1,
      title: `${args.filter.search} ${index + 1}`,
      category: 'Other',
      docDate: index === 0 ? '2019-06-03' : null,
    }));
  },
}));

afterEach(() => {
  cleanup();
  backEnd.searches = [];
});

function DocumentCount() {
  const { documents } = useDocumentList(null, null, { column: 'addedAt', descending: true });
  return <p data-testid="listed">{documents === null ? 'loading' : `${documents.length} listed`}</p>;
}

function renderSearch({ withList = false } = {}) {
  const openDocument = vi.fn();
  const client = createDataClient();
  const tree = (refresh: number) => (
    <DataProvider client={client}>
      <FrameContext.Provider value={{ openDocument, refresh } as unknown as Frame}>
        <HeaderSearch />
        {withList && <DocumentCount />}
        <button type="button">elsewhere</button>
      </FrameContext.Provider>
    </DataProvider>
  );
  const { rerender } = render(tree(0));
  return {
    openDocument,
    field: screen.getByRole('combobox', { name: 'Search documents' }),
    // As the main frame does it: the cache learns of the change with the count.
    recordsChanged: (refresh: number) => {
      void client.invalidateQueries();
      rerender(tree(refresh));
    },
  };
}

it('searches once typing pauses, for the newest text only, and lists up to 8 hits', async () => {
  const { field } = renderSearch();
  fireEvent.change(field, { target: { value: 'ma' } });
  fireEvent.change(field, { target: { value: 'many' } });
  expect(screen.getByRole('status').textContent).toBe('Searching…');
  await waitFor(() => expect(screen.getAllByRole('option')).toHaveLength(8));
  expect(backEnd.searches).toEqual(['many']);
  expect(screen.getByRole('status').textContent).toBe('Showing 8 of 10. Keep typing to narrow it down.');
  expect(screen.getAllByRole('option')[0]?.textContent).toContain('Other · ');
});

it('moves with the arrow keys, opens the highlighted document with Enter, and closes on Escape or a click outside', async () => {
  const { field, openDocument } = renderSearch();
  fireEvent.change(field, { target: { value: 'knee' } });
  await waitFor(() => expect(screen.getAllByRole('option')).toHaveLength(2));

  fireEvent.keyDown(field, { key: 'Escape' });
  expect(screen.queryByRole('listbox')).toBeNull();
  fireEvent.keyDown(field, { key: 'ArrowDown' }); // the first press opens the list
  expect(screen.getByRole('listbox')).toBeTruthy();
  fireEvent.keyDown(field, { key: 'ArrowUp' });
  fireEvent.keyDown(field, { key: 'ArrowUp' });
  expect(field.getAttribute('aria-activedescendant')).toBe(screen.getAllByRole('option')[0]?.id);
  fireEvent.keyDown(field, { key: 'Enter' });
  expect(openDocument).toHaveBeenCalledWith(1);
  expect(screen.queryByRole('listbox')).toBeNull();

  fireEvent.keyDown(field, { key: 'ArrowDown' });
  fireEvent.pointerDown(screen.getByRole('button', { name: 'elsewhere' }));
  expect(screen.queryByRole('listbox')).toBeNull();
});

it('searches the same text again, without "Searching…", when records change', async () => {
  const { field, recordsChanged } = renderSearch();
  fireEvent.change(field, { target: { value: 'knee' } });
  await waitFor(() => expect(screen.getAllByRole('option')).toHaveLength(2));
  recordsChanged(1);
  expect(screen.queryByRole('status')).toBeNull();
  expect(screen.getAllByRole('option')).toHaveLength(2);
  await waitFor(() => expect(backEnd.searches).toEqual(['knee', 'knee']));
});

it('gives the document list its answer, so the list does not search again', async () => {
  const { field, recordsChanged } = renderSearch({ withList: true });
  fireEvent.change(field, { target: { value: 'many' } });
  await waitFor(() => expect(screen.getByTestId('listed').textContent).toBe('10 listed'));
  expect(backEnd.searches).toEqual(['many']);
  // After a change both ask again at once: still one search.
  recordsChanged(1);
  await waitFor(() => expect(backEnd.searches).toEqual(['many', 'many']));
  await new Promise((done) => setTimeout(done, 400));
  expect(backEnd.searches).toEqual(['many', 'many']);
});
