/**
 * Where a left/right arrow, Home or End moves the focus in a row of `last + 1`
 * items (chart points, chart bars); null for any other key, which the row
 * leaves to the page.
 */
export function stepByKey(key: string, index: number, last: number): number | null {
  if (key === 'ArrowLeft') return Math.max(0, index - 1);
  if (key === 'ArrowRight') return Math.min(last, index + 1);
  if (key === 'Home') return 0;
  if (key === 'End') return last;
  return null;
}
