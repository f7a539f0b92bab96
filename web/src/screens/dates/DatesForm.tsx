import { useRef, type ReactNode } from 'react';
import { useLeave, useUnsavedForm } from '../../state/useUnsaved';
import { Button, ErrorBox } from '../../ui';

export interface DatesFormProps {
  testId: string;
  /** Whether the form may be sent; Enter does nothing until it is. */
  ready: boolean;
  onSubmit: () => void;
  onCancel: () => void;
  error: string | null;
  submitLabel: string;
  /** Names the form across a lock ("claim-date:new"). */
  draftKey: string;
  /** "a claim date". */
  label: string;
  /** Something was typed. */
  dirty: boolean;
  /** Sends the form; true when saved. */
  save: () => Promise<boolean>;
  /** The typed values, kept across a lock. */
  values: () => unknown;
  children: ReactNode;
}

/** The "+ Add" form of a dates card: its fields, the error, then Cancel and the send button. */
export function DatesForm(props: DatesFormProps) {
  const { testId, ready, onSubmit, onCancel, error, submitLabel, children } = props;
  const box = useRef<HTMLFormElement>(null);
  const leave = useLeave();
  useUnsavedForm({
    key: props.draftKey,
    label: props.label,
    place: {},
    dirty: props.dirty,
    element: box,
    save: props.save,
    values: props.values,
    close: onCancel,
  });
  return (
    <form ref={box} className="dates-form" onSubmit={(e) => (e.preventDefault(), ready && onSubmit())} data-testid={testId}>
      {children}
      <ErrorBox message={error} />
      <div className="button-row end">
        <Button onClick={() => leave(box.current, onCancel)}>Cancel</Button>
        <Button type="submit" variant="primary" disabled={!ready}>
          {submitLabel}
        </Button>
      </div>
    </form>
  );
}
