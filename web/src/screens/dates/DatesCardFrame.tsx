import { useState, type ComponentType, type ReactNode } from 'react';
import { useHasKeptDraft } from '../../state/useUnsaved';
import { Button, ErrorBox } from '../../ui';
import { CardActions } from '../dashboard/CardActions';

export interface DatesCardFrameProps {
  testId: string;
  /** The form "+ Add" opens in place of itself; it calls `onDone` when saved or cancelled. */
  AddForm: ComponentType<{ onDone: () => void }>;
  /** The form's name across a lock: a form being written when the vault locked opens again. */
  draftKey: string;
  error: string | null;
  /** The list has loaded and holds nothing: the empty text shows, unless the form is open. */
  empty: boolean;
  emptyText: string;
  footer: string;
  /** The rows of the list. */
  children: ReactNode;
}

/** A dates card's body: "+ Add" or its form, the error, the list or its empty text, the footer. */
export function DatesCardFrame({ testId, AddForm, draftKey, error, empty, emptyText, footer, children }: DatesCardFrameProps) {
  const kept = useHasKeptDraft(draftKey);
  const [adding, setAdding] = useState(kept);
  // The offer to continue comes after the card is shown: open the form when it is taken up.
  if (kept && !adding) setAdding(true);
  return (
    <div className="dates-card" data-testid={testId}>
      {adding ? (
        <AddForm onDone={() => setAdding(false)} />
      ) : (
        <CardActions>
          <Button onClick={() => setAdding(true)}>+ Add</Button>
        </CardActions>
      )}
      <ErrorBox message={error} />
      {empty && !adding && <p className="muted">{emptyText}</p>}
      <ul className="dates-list">{children}</ul>
      <p className="dates-footer">{footer}</p>
    </div>
  );
}
