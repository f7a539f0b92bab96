import { useEffect, useState } from 'react';
import { call, toCommandError } from '../../lib/bridge';
import { fileLine } from '../../lib/fileSize';
import type { DocumentRecord } from '../../lib/records';
import { useFrame } from '../../shell/frame';
import { ErrorBox, SidePanel } from '../../ui';
import { DocumentForm } from './DocumentForm';
import { DocumentPreview } from './DocumentPreview';
import { DrawerActions } from './DrawerActions';
import './drawer.css';

/** The panel for one document, opened from anywhere a document is chosen. */
export function DocumentDrawer({ id, onClose }: { id: number; onClose: () => void }) {
  const frame = useFrame();
  const [document, setDocument] = useState<DocumentRecord | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    call<DocumentRecord>('get_document', { id }).then(
      (found) => current && setDocument(found),
      (reason: unknown) => current && setError(toCommandError(reason).message),
    );
    return () => {
      current = false;
    };
  }, [id]);

  function changed(next: DocumentRecord) {
    setDocument(next);
    frame.changed();
  }

  return (
    <SidePanel title={document?.title ?? 'Document'} onClose={onClose} closeLabel="Close details" wide testId="drawer">
      <ErrorBox message={error} />
      {document && (
        <div className="drawer">
          <DrawerActions
            document={document}
            onChanged={changed}
            onDeleted={() => {
              frame.changed();
              onClose();
            }}
          />
          <div className="drawer-preview">
            <DocumentPreview document={document} />
          </div>
          {document.fileBlobPath !== '' && (
            <p className="muted file-line" data-testid="file-line">
              {fileLine(document.originalFilename ?? document.title, document.fileSize)}
            </p>
          )}
          <DocumentForm document={document} onSaved={changed} />
        </div>
      )}
    </SidePanel>
  );
}
