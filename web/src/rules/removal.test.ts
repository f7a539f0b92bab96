import { describe, expect, it } from 'vitest';
import { coreBytes, eraseConfirmed, reportSummary, savedExportPaths, toggleTick, type RemovableItem } from './removal';

it.each([
  ['ERASE', true],
  ['  erase ', true],
  ['Erase', true],
  ['erases', false],
  ['ERAS', false],
  ['E RASE', false],
  ['', false],
])('typing %j confirms: %s', (typed, confirmed) => {
  expect(eraseConfirmed(typed)).toBe(confirmed);
});

describe('ticked folders', () => {
  it('are sent in the order they were ticked', () => {
    expect(['/b', '/a'].reduce(toggleTick, [] as string[])).toEqual(['/b', '/a']);
  });

  it('drop out when unticked and go to the end when ticked again', () => {
    expect(['/a', '/b', '/c', '/a', '/a'].reduce(toggleTick, [] as string[])).toEqual(['/b', '/c', '/a']);
  });
});

it('sums only the folders that always go', () => {
  const item = (kind: 'core' | 'outside', bytes: number): RemovableItem => ({ id: String(bytes), label: '', path: '', note: '', kind, bytes });
  expect(coreBytes([item('core', 1000), item('outside', 5000), item('core', 536)])).toBe(1536);
  expect(coreBytes([])).toBe(0);
});

it('takes the paths of saved exports and ignores what it cannot read', () => {
  const storage = (text: string | null) => ({ getItem: () => text });
  expect(savedExportPaths(storage(JSON.stringify([{ path: '/x/one' }, { path: 3 }, null, { path: '/x/two' }])))).toEqual([
    '/x/one',
    '/x/two',
  ]);
  expect([savedExportPaths(storage(null)), savedExportPaths(storage('{oops')), savedExportPaths(storage('{}'))]).toEqual([[], [], []]);
});

it('counts the folders removed and says when the uninstaller opens', () => {
  expect(reportSummary({ deleted: ['/a'], uninstallerStarted: false })).toBe('1 folder removed.');
  expect(reportSummary({ deleted: ['/a', '/b'], uninstallerStarted: true })).toBe(
    '2 folders removed. The uninstaller is opening now, and Quillbrook will close.',
  );
  expect(reportSummary({ deleted: [], uninstallerStarted: false })).toBe('0 folders removed.');
});
