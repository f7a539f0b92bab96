import { useCallback, useEffect, useState } from 'react';
import { toCommandError } from '../bridge/bridge';
import { useRecordsChanged } from '../state/data';
import { Button, Toast } from '../ui';

/** How long "Undo" is offered. */
export const UNDO_MS = 10_000;

export interface UndoOffer {
  message: string;
  undo: () => Promise<unknown>;
  /** A new removal restarts the wait even with the same text. */
  seq: number;
}

/** The one undo offer of the frame; a newer removal replaces an older offer. */
export function useUndoOffer(): [UndoOffer | null, (message: string, undo: () => Promise<unknown>) => void, () => void] {
  const [offer, setOffer] = useState<UndoOffer | null>(null);
  useEffect(() => {
    if (offer === null) return;
    const timer = window.setTimeout(() => setOffer(null), UNDO_MS);
    return () => window.clearTimeout(timer);
  }, [offer]);
  const show = useCallback(
    (message: string, undo: () => Promise<unknown>) => setOffer((previous) => ({ message, undo, seq: (previous?.seq ?? 0) + 1 })),
    [],
  );
  const end = useCallback(() => setOffer(null), []);
  return [offer, show, end];
}

export function UndoNotice({ offer, onDone, onFailed }: { offer: UndoOffer; onDone: () => void; onFailed: (message: string) => void }) {
  const [busy, setBusy] = useState(false);
  const changed = useRecordsChanged();
  function undo() {
    setBusy(true);
    offer.undo().then(
      () => {
        changed();
        onDone();
      },
      (reason: unknown) => onFailed(toCommandError(reason).message),
    );
  }
  return (
    <Toast
      testId="undo-notice"
      actions={
        <>
          <Button variant="primary" disabled={busy} onClick={undo}>
            Undo
          </Button>
          <Button variant="quiet" aria-label="Dismiss" onClick={onDone}>
            ✕
          </Button>
        </>
      }
    >
      {offer.message}
    </Toast>
  );
}
