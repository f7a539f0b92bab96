import { CATEGORIES, toggleCategory } from '../../rules/categories';

interface CategoryPickerProps {
  chosen: readonly string[];
  onChange: (chosen: string[]) => void;
}

/** One toggle per category; the first chosen is the primary. "Other" stands alone. */
export function CategoryPicker({ chosen, onChange }: CategoryPickerProps) {
  return (
    <fieldset className="category-picker">
      <legend className="field-label">Category</legend>
      <p className="field-hint">Pick all that fit.</p>
      <div className="category-toggles">
        {CATEGORIES.map((category) => {
          const on = chosen.includes(category);
          return (
            <button
              key={category}
              type="button"
              className={`chip${on ? ' on' : ''}`}
              aria-pressed={on}
              onClick={() => onChange(toggleCategory(chosen, category))}
            >
              {on ? '✓ ' : ''}
              {category}
            </button>
          );
        })}
      </div>
    </fieldset>
  );
}
