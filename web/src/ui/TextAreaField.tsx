import { type ReactNode, type Ref, type TextareaHTMLAttributes } from 'react';
import { FieldFrame } from './FieldFrame';

export interface TextAreaFieldProps extends Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, 'id'> {
  label: ReactNode;
  hint?: ReactNode;
  textareaRef?: Ref<HTMLTextAreaElement>;
}

/** A labelled box for a few lines of text. */
export function TextAreaField({ label, hint, textareaRef, className, rows = 3, ...area }: TextAreaFieldProps) {
  return (
    <FieldFrame label={label} hint={hint} className={className}>
      {({ id, describedBy }) => (
        <textarea id={id} ref={textareaRef} className="input textarea" rows={rows} aria-describedby={describedBy} {...area} />
      )}
    </FieldFrame>
  );
}
