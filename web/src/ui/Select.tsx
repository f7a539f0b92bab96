import { useId } from 'react';
import './Select.css';

export interface SelectOption {
  value: string;
  label: string;
}

export interface SelectFieldProps {
  label: string;
  value: string;
  options: readonly SelectOption[];
  onChange: (value: string) => void;
  title?: string;
  disabled?: boolean;
  /** Label beside the control rather than above it, for rows of small choices. */
  inline?: boolean;
}

/** A labelled drop-down list. */
export function SelectField({ label, value, options, onChange, title, disabled, inline = false }: SelectFieldProps) {
  const id = useId();
  return (
    <div className={`field select-field${inline ? ' inline' : ''}`} title={title}>
      <label className="field-label" htmlFor={id}>
        {label}
      </label>
      <select id={id} className="input select" value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </div>
  );
}

/** Options 0…max as text. */
export function countOptions(max: number, min = 0): SelectOption[] {
  return Array.from({ length: max - min + 1 }, (_, i) => ({ value: String(min + i), label: String(min + i) }));
}
