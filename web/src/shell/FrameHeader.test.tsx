// @vitest-environment jsdom
// The journal badge's number says what it counts to everyone: as a tooltip for the eye, in the button's name for a screen reader.
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { journalEntriesThisMonth } from '../rules/wording';
import { FrameHeader } from './FrameHeader';

// The search field needs the whole frame; the badge does not.
vi.mock('../screens/documents/HeaderSearch', () => ({ HeaderSearch: () => null }));

// jsdom lays nothing out; the header measures its height with one.
vi.stubGlobal('ResizeObserver', class {
  observe() {}
  disconnect() {}
});

afterEach(cleanup);

const header = (journalThisMonth: number) =>
  render(<FrameHeader journalThisMonth={journalThisMonth} onImport={vi.fn()} onExport={vi.fn()} onPanel={vi.fn()} onLock={vi.fn()} />);

it.each([
  [1, '1 journal entry this month'],
  [12, '12 journal entries this month'],
])('with %i entries the badge shows the number and says "%s"', (count, words) => {
  expect(journalEntriesThisMonth(count)).toBe(words);
  header(count);
  const badge = screen.getByTestId('journal-badge');
  expect(badge.title).toBe(words);
  // jsdom joins "Symptom" and "Journal" without the space a browser keeps.
  const button = screen.getByRole('button', { name: new RegExp(`Journal ?\\(${words}\\)$`) });
  expect(button.title).toBe(`Symptom journal: ${words}`);
  expect([...badge.children].find((part) => part.getAttribute('aria-hidden') === 'true')?.textContent).toBe(String(count));
});

it('shows no badge for a month without entries', () => {
  header(0);
  expect(screen.queryByTestId('journal-badge')).toBeNull();
  expect(screen.getByRole('button', { name: /Journal$/ }).title).toBe('Symptom journal');
});
