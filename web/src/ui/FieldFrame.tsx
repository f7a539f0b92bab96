import { useId, type ReactNode } from 'react';
import './fields.css';

/** What a field's control needs to be tied to its label, hint and error. */
export interface FieldControlIds {
  id: string;
  describedBy: string | undefined;
}

export interface FieldFrameProps {
  label: ReactNode;
  hint?: ReactNode;
  error?: string | null | undefined;
  className?: string | undefined;
  /** Placed under the hint and error, such as the strength meter. */
  below?: ReactNode;
  children: (ids: FieldControlIds) => ReactNode;
}

/**
 * The label, hint and error around one control, with the ids that let a screen reader
 * announce the hint and error when the control takes focus.
 */
export function FieldFrame({ label, hint, error, className, below, children }: FieldFrameProps) {
  const id = useId();
  const hintId = hint ? `${id}-hint` : undefined;
  const errorId = error ? `${id}-error` : undefined;
  const describedBy = [hintId, errorId].filter(Boolean).join(' ') || undefined;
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
      {children({ id, describedBy })}
      {error && (
        <p className="field-error" id={errorId} role="alert">
          {error}
        </p>
      )}
      {below}
    </div>
  );
}
