import { useId, type ReactNode, type Ref, type SelectHTMLAttributes } from 'react';
import './fields.css';

export interface SelectFieldProps extends Omit<SelectHTMLAttributes<HTMLSelectElement>, 'id'> {
  label: ReactNode;
  hint?: ReactNode;
  selectRef?: Ref<HTMLSelectElement>;
  children: ReactNode;
}

/** A labelled drop-down list, laid out like the text fields. */
export function SelectField({ label, hint, selectRef, className, children, ...select }: SelectFieldProps) {
  const id = useId();
  const hintId = hint ? `${id}-hint` : undefined;
  return (
    <div className={`field${className ? ` ${className}` : ''}`}>
      <label className="field-label" htmlFor={id}>
        {label}
      </label>
      {hint && (
        <p className="field-hint" id={hintId}>
          {hint}
        </p>
      )}
      <div className="field-control">
        <select id={id} ref={selectRef} className="input select" aria-describedby={hintId} {...select}>
          {children}
        </select>
      </div>
    </div>
  );
}
