// The document categories and the rules of the category picker.

/** The fixed list, in the order categories are always kept in. */
export const CATEGORIES = [
  'DD-214 / Separation Docs',
  'Service Treatment Records',
  'VA Medical Records',
  'Private Medical Records',
  'Buddy/Lay Statements',
  'Personal Statements',
  'VA Decision Letters',
  'Claim Correspondence',
  'Nexus Letters / DBQs',
  'Financial',
  'Other',
] as const;

export const OTHER = 'Other';

function inListOrder(names: Iterable<string>): string[] {
  const chosen = new Set(names);
  return CATEGORIES.filter((category) => chosen.has(category));
}

/**
 * The chosen set after one toggle. "Other" stands alone: choosing it drops
 * the rest, choosing anything else drops it, and removing the last choice
 * leaves "Other". The first of the result is the primary category.
 */
export function toggleCategory(chosen: readonly string[], category: string): string[] {
  if (chosen.includes(category)) {
    const rest = inListOrder(chosen.filter((name) => name !== category));
    return rest.length === 0 ? [OTHER] : rest;
  }
  if (category === OTHER) return [OTHER];
  return inListOrder([...chosen.filter((name) => name !== OTHER), category]);
}

/** The list's category cell: the primary, and " +N" for the others. */
export function categoryCell(categories: readonly string[], primary: string): { text: string; tooltip: string } {
  const all = categories.length > 0 ? categories : [primary];
  const others = all.length - 1;
  return { text: others > 0 ? `${all[0]} +${others}` : all[0]!, tooltip: all.join(', ') };
}
