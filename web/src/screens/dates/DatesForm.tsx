import type { ReactNode } from 'react';
import { Button, ErrorBox } from '../../ui';

export interface DatesFormProps {
  testId: string;
  /** Whether the form may be sent; Enter does nothing until it is. */
  ready: boolean;
  onSubmit: () => void;
  onCancel: () => void;
  error: string | null;
  submitLabel: string;
  children: ReactNode;
}

/** The "+ Add" form of a dates card: its fields, the error, then Cancel and the send button. */
export function DatesForm({ testId, ready, onSubmit, onCancel, error, submitLabel, children }: DatesFormProps) {
  return (
    <form className="dates-form" onSubmit={(e) => (e.preventDefault(), ready && onSubmit())} data-testid={testId}>
      {children}
      <ErrorBox message={error} />
      <div className="button-row end">
        <Button onClick={onCancel}>Cancel</Button>
        <Button type="submit" variant="primary" disabled={!ready}>
          {submitLabel}
        </Button>
      </div>
    </form>
  );
}
