import { describe, expect, it } from 'vitest';
import { categoryCell, toggleCategory } from './categories';
import { nextSort, parseTags, unionTags, type SortState } from './documentList';
import { exportDialog, withExtension } from './exportName';
import { fileLine, sizeText } from './fileSize';
import { selectAll, selectRange, toggleRow, type Selection } from './selection';

describe('size text', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '2 KB'],
    [1024 * 1024 - 1, '1024 KB'],
    [1024 * 1024, '1.0 MB'],
    [5.25 * 1024 * 1024, '5.3 MB'],
  ])('%i bytes read %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });

  it('joins name and size, or shows the name alone', () => {
    expect(fileLine('scan.pdf', 2048)).toBe('scan.pdf · 2 KB');
    expect(fileLine('scan.pdf', null)).toBe('scan.pdf');
  });
});

describe('category picker', () => {
  it.each<[string, string[], string, string[]]>([
    ['choosing Other after two others leaves only Other', ['VA Medical Records', 'Financial'], 'Other', ['Other']],
    ['choosing another removes Other', ['Other'], 'Financial', ['Financial']],
    ['removing the last leaves Other', ['Financial'], 'Financial', ['Other']],
    ['removing Other alone keeps Other', ['Other'], 'Other', ['Other']],
    ['the chosen set stays in list order', ['Financial'], 'DD-214 / Separation Docs', ['DD-214 / Separation Docs', 'Financial']],
    ['removing one of several keeps the rest', ['VA Medical Records', 'Financial'], 'VA Medical Records', ['Financial']],
  ])('%s', (_name, chosen, toggled, expected) => {
    expect(toggleCategory(chosen, toggled)).toEqual(expected);
  });

  it('shows the primary with +N and lists all in the tooltip', () => {
    expect(categoryCell(['Financial', 'Other'], 'Financial')).toEqual({ text: 'Financial +1', tooltip: 'Financial, Other' });
    expect(categoryCell(['Financial'], 'Financial')).toEqual({ text: 'Financial', tooltip: 'Financial' });
  });
});

describe('selection', () => {
  const shown = [10, 11, 12, 13, 14, 15];
  const sel = (ids: number[], anchor: number | null): Selection => ({ ids: new Set(ids), anchor });

  it.each<[string, Selection, number, boolean, number[]]>([
    ['Shift replaces the selection with the range down', sel([10, 15], 11), 13, false, [11, 12, 13]],
    ['Shift replaces with the range up', sel([14], 14), 11, false, [11, 12, 13, 14]],
    ['Ctrl+Shift adds the range to the selection', sel([15, 11], 11), 13, true, [11, 12, 13, 15]],
    ['Shift without an anchor toggles the row alone', sel([], null), 12, false, [12]],
    ['Shift on a row not shown changes nothing', sel([10], 10), 99, false, [10]],
  ])('%s', (_name, start, id, additive, expected) => {
    expect([...selectRange(start, shown, id, additive).ids].sort()).toEqual(expected);
  });

  it('toggling sets the anchor; select-all takes every shown row', () => {
    const once = toggleRow(sel([], null), 12);
    expect([...once.ids]).toEqual([12]);
    expect(once.anchor).toBe(12);
    expect([...toggleRow(once, 12).ids]).toEqual([]);
    expect(selectAll(shown).ids.size).toBe(6);
  });
});

describe('sorting', () => {
  it.each<[SortState, 'title' | 'docDate' | 'addedAt', SortState]>([
    [{ column: 'addedAt', descending: true }, 'addedAt', { column: 'addedAt', descending: false }],
    [{ column: 'addedAt', descending: true }, 'title', { column: 'title', descending: false }],
    [{ column: 'title', descending: false }, 'docDate', { column: 'docDate', descending: true }],
    [{ column: 'title', descending: true }, 'title', { column: 'title', descending: false }],
  ])('%o then %s gives %o', (current, column, expected) => {
    expect(nextSort(current, column)).toEqual(expected);
  });
});

describe('tags', () => {
  it('parses comma-separated names and adds them as a union', () => {
    expect(parseTags(' knee, 2019,, appeal ,')).toEqual(['knee', '2019', 'appeal']);
    expect(unionTags(['Knee', 'va'], ['knee', 'new', 'new'])).toEqual(['Knee', 'va', 'new']);
  });
});

describe('export copy', () => {
  it('names the filter after the extension and puts a removed extension back', () => {
    expect(exportDialog('scan.pdf', 'Scan')).toEqual({
      title: 'Export decrypted copy',
      defaultPath: 'scan.pdf',
      filters: [{ name: 'PDF file', extensions: ['pdf'] }],
    });
    expect(exportDialog(null, 'Letter').filters).toEqual([]);
    expect(withExtension('/home/a/letter', 'pdf')).toBe('/home/a/letter.pdf');
    expect(withExtension('/home/a/letter.PDF', 'pdf')).toBe('/home/a/letter.PDF');
    expect(withExtension('/home/a.b/letter', null)).toBe('/home/a.b/letter');
  });
});
