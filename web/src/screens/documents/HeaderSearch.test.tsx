// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { FrameContext, type Frame } from '../../shell/frame';
import { HeaderSearch } from './HeaderSearch';

const backEnd = vi.hoisted(() => ({ searches: [] as string[] }));
vi.mock('../../lib/commands', () => ({
  call: async (_name: string, args: { filter: { search: string } }) => {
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

function renderSearch() {
  const openDocument = vi.fn();
  const tree = (refresh: number) => (
    <FrameContext.Provider value={{ openDocument, refresh } as unknown as Frame}>
      <HeaderSearch />
      <button type="button">elsewhere</button>
    </FrameContext.Provider>
  );
  const { rerender } = render(tree(0));
  return {
    openDocument,
    field: screen.getByRole('combobox', { name: 'Search documents' }),
    recordsChanged: (refresh: number) => rerender(tree(refresh)),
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
