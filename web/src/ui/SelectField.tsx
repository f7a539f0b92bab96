import { type ReactNode, type Ref, type SelectHTMLAttributes } from 'react';
import { FieldFrame } from './FieldFrame';

export interface SelectFieldProps extends Omit<SelectHTMLAttributes<HTMLSelectElement>, 'id'> {
  label: ReactNode;
  hint?: ReactNode;
  selectRef?: Ref<HTMLSelectElement>;
  children: ReactNode;
}

/** A labelled drop-down list, laid out like the text fields. */
export function SelectField({ label, hint, selectRef, className, children, ...select }: SelectFieldProps) {
  return (
    <FieldFrame label={label} hint={hint} className={className}>
      {({ id, describedBy }) => (
        <div className="field-control">
          <select id={id} ref={selectRef} className="input select" aria-describedby={describedBy} {...select}>
            {children}
          </select>
        </div>
      )}
    </FieldFrame>
  );
}
