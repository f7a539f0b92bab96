import { useId, type ReactNode, type Ref, type TextareaHTMLAttributes } from 'react';
import './fields.css';

export interface TextAreaFieldProps extends Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, 'id'> {
  label: ReactNode;
  hint?: ReactNode;
  textareaRef?: Ref<HTMLTextAreaElement>;
}

/** A labelled box for a few lines of text. */
export function TextAreaField({ label, hint, textareaRef, className, rows = 3, ...area }: TextAreaFieldProps) {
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
      <textarea id={id} ref={textareaRef} className="input textarea" rows={rows} aria-describedby={hintId} {...area} />
    </div>
  );
}
