import { useState } from 'react';
import { currentPath, hasMore, importHeading, type ImportQueue } from '../../../lib/importQueue';
import type { DocumentRecord } from '../../../lib/records';
import { Dialog } from '../../../ui';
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

/** Walks the import queue one file at a time; open while a file waits. */
export function ImportDialog({ queue, onImported, onNext, onClose }: ImportDialogProps) {
  const [busy, setBusy] = useState(false);
  const path = currentPath(queue);
  if (path === null) return null;
  return (
    <Dialog title={importHeading(queue)} onClose={busy ? undefined : onClose} wide testId="import-dialog">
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
        onCancel={onClose}
        onBusy={setBusy}
      />
    </Dialog>
  );
}
