import { useId, useState } from 'react';
import { storedTheme, type Theme } from '../../rules/preferences';
import { chooseTheme } from '../../state/appearance';

const CHOICES: ReadonlyArray<{ value: Theme; label: string }> = [
  { value: 'system', label: 'System' },
  { value: 'light', label: 'Light' },
  { value: 'dark', label: 'Dark' },
];

/** "Theme": System, Light or Dark, applied the moment it is chosen. */
export function ThemeChoice() {
  const [theme, setTheme] = useState<Theme>(() => storedTheme(window.localStorage));
  const name = useId();
  return (
    <fieldset className="segmented">
      <legend className="field-label">Theme</legend>
      <div className="segmented-options">
        {CHOICES.map((choice) => (
          <label key={choice.value} className="segmented-option">
            <input
              type="radio"
              name={name}
              value={choice.value}
              checked={theme === choice.value}
              onChange={() => {
                setTheme(choice.value);
                chooseTheme(choice.value);
              }}
            />
            <span>{choice.label}</span>
          </label>
        ))}
      </div>
    </fieldset>
  );
}
