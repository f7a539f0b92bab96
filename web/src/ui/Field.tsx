import { useState, type InputHTMLAttributes, type KeyboardEvent, type ReactNode, type Ref } from 'react';
import { FieldFrame } from './FieldFrame';

export interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'id'> {
  label: ReactNode;
  hint?: ReactNode;
  /** Shown under the field in red and announced; the field is marked invalid. */
  error?: string | null | undefined;
  /** Placed beside the input, such as a "Browse…" button. */
  after?: ReactNode;
  /** Placed under the hint and error, such as the strength meter. */
  below?: ReactNode;
  inputRef?: Ref<HTMLInputElement>;
}

/** A labelled input with an optional hint and error, both tied to it for screen readers. */
export function TextField({ label, hint, error, after, below, inputRef, className, ...input }: TextFieldProps) {
  return (
    <FieldFrame label={label} hint={hint} error={error} className={className} below={below}>
      {({ id, describedBy }) => (
        <div className="field-control">
          <input
            id={id}
            ref={inputRef}
            className="input"
            aria-invalid={error ? true : undefined}
            aria-describedby={describedBy}
            {...input}
          />
          {after}
        </div>
      )}
    </FieldFrame>
  );
}

/**
 * A password field with a "Show" toggle, so a tired typist can check what they
 * typed, and a warning while Caps Lock is on.
 */
export function PasswordField(props: Omit<TextFieldProps, 'type' | 'after'>) {
  const [shown, setShown] = useState(false);
  const [capsLock, setCapsLock] = useState(false);
  const readCapsLock = (event: KeyboardEvent<HTMLInputElement>) => setCapsLock(event.getModifierState('CapsLock'));
  return (
    <TextField
      {...props}
      onKeyDown={(event) => {
        readCapsLock(event);
        props.onKeyDown?.(event);
      }}
      onKeyUp={(event) => {
        readCapsLock(event);
        props.onKeyUp?.(event);
      }}
      onBlur={(event) => {
        setCapsLock(false);
        props.onBlur?.(event);
      }}
      below={
        <>
          {capsLock && (
            <p className="caps-lock-warning" role="status">
              Caps Lock is on.
            </p>
          )}
          {props.below}
        </>
      }
      type={shown ? 'text' : 'password'}
      autoComplete={props.autoComplete ?? 'current-password'}
      spellCheck={false}
      autoCapitalize="off"
      after={
        <button
          type="button"
          className="btn btn-secondary"
          aria-pressed={shown}
          aria-label={shown ? 'Hide password' : 'Show password'}
          onClick={() => setShown((value) => !value)}
        >
          {shown ? 'Hide' : 'Show'}
        </button>
      }
    />
  );
}
