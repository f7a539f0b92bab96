// Row selection in the document list: toggles, Shift ranges and select-all.

export interface Selection {
  ids: ReadonlySet<number>;
  /** The row toggled last; Shift ranges start from it. */
  anchor: number | null;
}

export const EMPTY_SELECTION: Selection = { ids: new Set(), anchor: null };

/** Checkbox or Ctrl/Cmd-click: one row in or out. */
export function toggleRow(selection: Selection, id: number): Selection {
  const ids = new Set(selection.ids);
  if (ids.has(id)) ids.delete(id);
  else ids.add(id);
  return { ids, anchor: id };
}

/**
 * Shift-click: the rows between the anchor and this one, in the order shown.
 * With Ctrl/Cmd the range is added to the selection, otherwise it replaces it.
 * Without an anchor on screen the click toggles the row alone.
 */
export function selectRange(selection: Selection, shown: readonly number[], id: number, additive: boolean): Selection {
  const from = selection.anchor === null ? -1 : shown.indexOf(selection.anchor);
  const to = shown.indexOf(id);
  if (to < 0) return selection;
  if (from < 0) return toggleRow(selection, id);
  const range = shown.slice(Math.min(from, to), Math.max(from, to) + 1);
  const ids = new Set(additive ? selection.ids : []);
  for (const row of range) ids.add(row);
  return { ids, anchor: selection.anchor };
}

export function selectAll(shown: readonly number[]): Selection {
  return { ids: new Set(shown), anchor: null };
}

/** Keeps only rows still shown (after a filter, a delete or a reload). */
export function keepShown(selection: Selection, shown: readonly number[]): Selection {
  const present = new Set(shown);
  const ids = new Set([...selection.ids].filter((id) => present.has(id)));
  if (ids.size === selection.ids.size && (selection.anchor === null || present.has(selection.anchor))) return selection;
  return { ids, anchor: selection.anchor !== null && present.has(selection.anchor) ? selection.anchor : null };
}

/** Keyboard shortcuts of the list act only when the user is not typing somewhere. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLInputElement) return !['checkbox', 'radio', 'button', 'submit', 'reset'].includes(target.type);
  return false;
}
