import { useEffect, useState } from 'react';
import { toCommandError } from '../../lib/bridge';
import { call } from '../../lib/commands';
import { useAlive } from '../../lib/hooks';
import type { DocumentRecord } from '../../lib/records';
import { formatDate } from '../../lib/dates';
import { ErrorBox, SidePanel } from '../../ui';

/** The panel for one document, opened from anywhere a document is chosen. */
export function DocumentDrawer({ id, onClose }: { id: number; onClose: () => void }) {
  const [document, setDocument] = useState<DocumentRecord | null>(null);
  const [error, setError] = useState<string | null>(null);
  const alive = useAlive();

  useEffect(() => {
    call('get_document', { id }).then(
      (found) => alive() && setDocument(found),
      (reason: unknown) => alive() && setError(toCommandError(reason).message),
    );
  }, [id, alive]);

  return (
    <SidePanel title={document?.title ?? 'Document'} onClose={onClose} closeLabel="Close details" wide testId="drawer">
      <ErrorBox message={error} />
      {document && (
        <dl className="facts">
          <dt>Category</dt>
          <dd>{document.categories.join(', ') || document.category}</dd>
          <dt>Date on document</dt>
          <dd>{document.docDate ? formatDate(document.docDate) : '—'}</dd>
          <dt>Added</dt>
          <dd>{formatDate(document.addedAt.slice(0, 10))}</dd>
        </dl>
      )}
    </SidePanel>
  );
}
