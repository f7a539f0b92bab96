// The dashboard's card order, visibility and width, as kept in local storage.
//
// The stored list is read defensively: it may come from an older version of
// the program (a `span` field instead of `size`, cards that did not exist
// yet) or have been damaged by hand. Whatever it holds, the result names
// every known card exactly once and always shows the card that cannot be
// hidden.

export type CardSize = 'small' | 'medium' | 'large';

export interface LayoutEntry {
  id: string;
  visible: boolean;
  size: CardSize;
}

/** What the layout rules need to know of a card. */
export interface CardDefaults {
  id: string;
  defaultVisible: boolean;
  defaultSize: CardSize;
  /** The card that is always shown and cannot be hidden. */
  alwaysShown?: boolean;
  /** Added in a later version: switched on when a stored layout lacks it. */
  introducedLater?: boolean;
}

export const CARD_SIZES: readonly CardSize[] = ['small', 'medium', 'large'];

/** Columns of the six-column grid each size takes. */
export const SIZE_SPAN: Record<CardSize, number> = { small: 2, medium: 3, large: 6 };

export function defaultLayout(cards: readonly CardDefaults[]): LayoutEntry[] {
  return cards.map((card) => ({ id: card.id, visible: card.defaultVisible || card.alwaysShown === true, size: card.defaultSize }));
}

function sizeOf(entry: Record<string, unknown>, fallback: CardSize): CardSize {
  if (CARD_SIZES.includes(entry.size as CardSize)) return entry.size as CardSize;
  if ('span' in entry) return entry.span === 'full' ? 'large' : 'medium';
  return fallback;
}

/** The layout from the stored JSON text (null when nothing is stored). */
export function loadLayout(stored: string | null, cards: readonly CardDefaults[]): LayoutEntry[] {
  let parsed: unknown;
  try {
    parsed = stored === null ? null : JSON.parse(stored);
  } catch {
    parsed = null;
  }
  if (!Array.isArray(parsed)) return defaultLayout(cards);

  const known = new Map(cards.map((card) => [card.id, card]));
  const result: LayoutEntry[] = [];
  for (const item of parsed) {
    if (typeof item !== 'object' || item === null) continue;
    const entry = item as Record<string, unknown>;
    const card = typeof entry.id === 'string' ? known.get(entry.id) : undefined;
    if (card === undefined || result.some((kept) => kept.id === card.id)) continue;
    result.push({
      id: card.id,
      visible: card.alwaysShown === true || entry.visible !== false,
      size: sizeOf(entry, card.defaultSize),
    });
  }
  for (const card of cards) {
    if (result.some((kept) => kept.id === card.id)) continue;
    result.push({ id: card.id, visible: card.alwaysShown === true || card.introducedLater === true, size: card.defaultSize });
  }
  return result;
}

export function serializeLayout(layout: readonly LayoutEntry[]): string {
  return JSON.stringify(layout.map(({ id, visible, size }) => ({ id, visible, size })));
}

/** Shows or hides one card; the always-shown card stays shown. */
export function setVisible(layout: readonly LayoutEntry[], id: string, visible: boolean, cards: readonly CardDefaults[]): LayoutEntry[] {
  const always = cards.find((card) => card.id === id)?.alwaysShown === true;
  return layout.map((entry) => (entry.id === id ? { ...entry, visible: visible || always } : entry));
}

export function setSize(layout: readonly LayoutEntry[], id: string, size: CardSize): LayoutEntry[] {
  return layout.map((entry) => (entry.id === id ? { ...entry, size } : entry));
}

/**
 * Moves card `from` to where card `to` stands among the visible cards.
 * Hidden cards keep their slots in the stored list, so showing one again
 * puts it back where it was.
 */
export function moveCard(layout: readonly LayoutEntry[], from: string, to: string): LayoutEntry[] {
  const slots = layout.flatMap((entry, index) => (entry.visible ? [index] : []));
  const shown = slots.map((index) => layout[index]!);
  const a = shown.findIndex((entry) => entry.id === from);
  const b = shown.findIndex((entry) => entry.id === to);
  if (a < 0 || b < 0 || a === b) return [...layout];
  const [moved] = shown.splice(a, 1);
  shown.splice(b, 0, moved!);
  const result = [...layout];
  slots.forEach((slot, i) => {
    result[slot] = shown[i]!;
  });
  return result;
}

/** The tooltip of a card's chip in the editing row. */
export function chipTitle(blurb: string, alwaysShown: boolean, visible: boolean): string {
  if (alwaysShown) return `${blurb} (always on)`;
  return `${blurb}${visible ? ' (click to hide)' : ' (click to show)'}`;
}
