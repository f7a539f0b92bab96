export interface Choice {
  value: string;
  label: string;
}

/** The <option>s of a drop-down list. */
export function Options({ items }: { items: readonly Choice[] }) {
  return (
    <>
      {items.map((item) => (
        <option key={item.value} value={item.value}>
          {item.label}
        </option>
      ))}
    </>
  );
}

/** Counts min…max as choices. */
export function countChoices(max: number, min = 0): Choice[] {
  return Array.from({ length: max - min + 1 }, (_, i) => ({ value: String(min + i), label: String(min + i) }));
}
