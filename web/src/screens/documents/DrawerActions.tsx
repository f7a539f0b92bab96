import { useState } from 'react';
import { toCommandError } from '../../lib/bridge';
import { call, hostCall } from '../../lib/commands';
import { exportDialog, extensionOf, withExtension } from '../../lib/exportName';
import { useTransientMessage } from '../../lib/hooks';
import type { DocumentRecord } from '../../lib/records';
import { Button, ErrorBox } from '../../ui';
import { ConfirmAction } from './ConfirmAction';

interface DrawerActionsProps {
  document: DocumentRecord;
  onChanged: (document: DocumentRecord) => void;
  onDeleted: () => void;
}

/** The row at the top of the drawer: favourite, export a plain copy, delete. */
export function DrawerActions({ document, onChanged, onDeleted }: DrawerActionsProps) {
  const [error, setError] = useState<string | null>(null);
  const [exported, showExported] = useTransientMessage(4000);
  const [confirming, setConfirming] = useState(false);

  async function toggleFavorite() {
    setError(null);
    try {
      onChanged(await call('update_document', { id: document.id, patch: { isFavorite: !document.isFavorite } }));
    } catch (reason) {
      setError(toCommandError(reason).message);
    }
  }

  async function exportCopy() {
    setError(null);
    try {
      const options = exportDialog(document.originalFilename, document.title);
      const chosen = await hostCall('dialog_save', { ...options });
      if (typeof chosen !== 'string' || chosen === '') return;
      const destPath = withExtension(chosen, extensionOf(options.defaultPath));
      await call('export_document', { id: document.id, destPath });
      showExported(`Exported to ${destPath}`);
    } catch (reason) {
      setError(toCommandError(reason).message);
    }
  }

  const favoriteTitle = document.isFavorite ? 'Remove from favorites' : 'Mark favorite';
  return (
    <div className="drawer-actions">
      <div className="button-row">
        <button
          type="button"
          className={`star-button${document.isFavorite ? ' on' : ''}`}
          title={favoriteTitle}
          aria-label={favoriteTitle}
          aria-pressed={document.isFavorite}
          onClick={() => void toggleFavorite()}
        >
          {document.isFavorite ? '★' : '☆'}
        </button>
        {document.fileBlobPath !== '' && <Button onClick={() => void exportCopy()}>Export copy</Button>}
        <Button variant="danger" onClick={() => setConfirming(true)}>
          Delete
        </Button>
      </div>
      <ErrorBox message={error} />
      {exported && (
        <p className="success-line" role="status">
          {exported}
        </p>
      )}
      {confirming && (
        <ConfirmAction
          title="Delete document?"
          busyLabel="Deleting…"
          onCancel={() => setConfirming(false)}
          onConfirm={async () => {
            await call('delete_document', { id: document.id });
            setConfirming(false);
            onDeleted();
          }}
        >
          “{document.title}” and its encrypted file will be permanently removed from the vault. Your original file (wherever you
          imported it from) is not affected.
        </ConfirmAction>
      )}
    </div>
  );
}
