import { useState } from 'react';
import { currentPath, filesLeft, hasMore, importHeading, stopImportQuestion, type ImportQueue } from '../../../rules/importQueue';
import type { DocumentRecord } from '../../../rules/records';
import { ConfirmDialog, Dialog } from '../../../ui';
import { ImportForm } from './ImportForm';
import './importDialog.css';

interface ImportDialogProps {
  queue: ImportQueue;
  /** Called after each import, before moving on (the text-extraction hand-off). */
  onImported: (document: DocumentRecord) => void;
  onNext: () => void;
  /** Closing drops the files still waiting. */
  onClose: () => void;
}

/**
 * Walks the import queue one file at a time; open while a file waits. A
 * click beside it does nothing, and Escape or Cancel ask before the files
 * still waiting are dropped.
 */
export function ImportDialog({ queue, onImported, onNext, onClose }: ImportDialogProps) {
  const [busy, setBusy] = useState(false);
  const [asking, setAsking] = useState(false);
  const path = currentPath(queue);
  if (path === null) return null;
  const stop = () => setAsking(true);
  return (
    <>
      <Dialog title={importHeading(queue)} onClose={busy ? undefined : stop} backdropDismiss={false} wide testId="import-dialog">
        <ImportForm
          key={path}
          path={path}
          more={hasMore(queue)}
          several={queue.paths.length > 1}
          onImported={(document) => {
            onImported(document);
            onNext();
          }}
          onSkip={onNext}
          onCancel={stop}
          onBusy={setBusy}
        />
      </Dialog>
      {asking && (
        <StopImporting
          left={filesLeft(queue)}
          onStop={() => {
            setAsking(false);
            onClose();
          }}
          onKeep={() => setAsking(false)}
        />
      )}
    </>
  );
}

function StopImporting({ left, onStop, onKeep }: { left: number; onStop: () => void; onKeep: () => void }) {
  return (
    <ConfirmDialog
      title="Stop importing?"
      cancelLabel="Keep importing"
      confirmLabel="Stop importing"
      testId="stop-importing"
      onConfirm={onStop}
      onCancel={onKeep}
    >
      {stopImportQuestion(left)}
    </ConfirmDialog>
  );
}
