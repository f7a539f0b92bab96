import { useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call, hostCall } from '../../bridge/commands';
import { exportDialog, extensionOf, withExtension } from '../../rules/exportName';
import { useTransientMessage } from '../../state/hooks';
import type { DocumentRecord } from '../../rules/records';
import { Button, ErrorBox } from '../../ui';
import { ConfirmAction } from './ConfirmAction';
import { FeatureStar, useFeaturedIds, useToggleFeatured } from './FeatureStar';

interface DrawerActionsProps {
  document: DocumentRecord;
  onDeleted: () => void;
}

/** The row at the top of the drawer: the dashboard star, export a plain copy, delete. */
export function DrawerActions({ document, onDeleted }: DrawerActionsProps) {
  const [error, setError] = useState<string | null>(null);
  const [exported, showExported] = useTransientMessage(4000);
  const [confirming, setConfirming] = useState(false);

  const featured = useFeaturedIds().ids.has(document.id);
  const toggleFeatured = useToggleFeatured();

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

  return (
    <div className="drawer-actions">
      <div className="button-row">
        <FeatureStar title={document.title} featured={featured} onToggle={() => toggleFeatured(document.id)} />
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
          “<bdi>{document.title}</bdi>” and its encrypted file will be permanently removed from the vault. Your original file (wherever you
          imported it from) is not affected.
        </ConfirmAction>
      )}
    </div>
  );
}
