import { useCommand } from '../../state/data';
import { fileLine } from '../../rules/fileSize';
import type { DocumentRecord } from '../../rules/records';
import { canExtractText } from '../../rules/textExtraction';
import { useFrame } from '../../frame/frame';
import { ErrorBox, SidePanel } from '../../ui';
import { DocumentForm, DocumentSaveBar, useDocumentDraft } from './DocumentForm';
import { DocumentPreview } from './DocumentPreview';
import { DrawerActions } from './DrawerActions';
import { DrawerText } from './DrawerText';
import './drawer.css';

/** The panel for one document, opened from anywhere a document is chosen. */
export function DocumentDrawer({ id, onClose }: { id: number; onClose: () => void }) {
  const loaded = useCommand('get_document', { id });
  const document = loaded.data ?? null;
  const error = loaded.error?.message ?? null;

  return (
    <SidePanel
      title={document?.title ?? 'Document'}
      onClose={onClose}
      closeLabel="Close details"
      wide
      ownScroll
      layer="drawer"
      testId="drawer"
    >
      {document ? (
        <DrawerContent document={document} onClose={onClose} />
      ) : (
        <div className="drawer-scroll">
          <ErrorBox message={error} />
        </div>
      )}
    </SidePanel>
  );
}

/** The document's actions, preview, text and fields, over a footer with the save control that never scrolls away. */
function DrawerContent({ document, onClose }: { document: DocumentRecord; onClose: () => void }) {
  const frame = useFrame();
  // The drawer's own changes reload every view of the document, this one included.
  const changed = () => frame.changed();
  const draft = useDocumentDraft(document, changed);
  return (
    <>
      <div className="drawer-scroll">
        <div className="drawer">
          <DrawerActions
            document={document}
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
          {canExtractText(document) && <DrawerText document={document} />}
          <DocumentForm document={document} state={draft} />
        </div>
      </div>
      <DocumentSaveBar document={document} state={draft} />
    </>
  );
}
