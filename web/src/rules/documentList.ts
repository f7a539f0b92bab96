// Sorting, tag parsing and the texts of the document list.

export type SortColumn = 'title' | 'docDate' | 'addedAt';

export interface SortState {
  column: SortColumn;
  descending: boolean;
}

export const DEFAULT_SORT: SortState = { column: 'addedAt', descending: true };

/** A click on a column heading: the active column flips; a new one starts descending, "Title" ascending. */
export function nextSort(current: SortState, column: SortColumn): SortState {
  if (current.column === column) return { column, descending: !current.descending };
  return { column, descending: column !== 'title' };
}

export function sortMark(state: SortState, column: SortColumn): string {
  if (state.column !== column) return '';
  return state.descending ? '▾' : '▴';
}

/** "tag1, tag2" as names: trimmed, empties dropped. */
export function parseTags(text: string): string[] {
  return text
    .split(',')
    .map((name) => name.trim())
    .filter((name) => name.length > 0);
}

/** The document's tags with the new ones added after them; the back end drops case-insensitive repeats. */
export function unionTags(existing: readonly string[], added: readonly string[]): string[] {
  const seen = new Set(existing.map((name) => name.toLowerCase()));
  const result = [...existing];
  for (const name of added) {
    if (seen.has(name.toLowerCase())) continue;
    seen.add(name.toLowerCase());
    result.push(name);
  }
  return result;
}
