import { useEffect, useState } from 'react';
import { useCommand, useRecordsChanged } from '../../state/data';
import { extractionQueue, queueTextExtraction, useExtractionProgress } from '../../state/extractionQueue';
import { missingTextLine, stripEndMessage, stripProgressLine } from '../../rules/extractionText';
import { useAlive, useTransientMessage } from '../../state/hooks';
import { SYSTEM_WORDS } from '../../rules/platform';
import { Button, Isolated } from '../../ui';
import './makeSearchable.css';

/**
 * Offers to read the documents whose text was never extracted, and shows the
 * background reading while it runs (after imports too).
 */
export function MakeSearchable() {
  const missing = useCommand('list_documents', { filter: { missingText: true } });
  const progress = useExtractionProgress();
  // "Later" lasts until the next unlock, which mounts a new main frame.
  const [later, setLater] = useState(false);
  const [starting, setStarting] = useState(false);
  const [done, showDone] = useTransientMessage(8000);
  const alive = useAlive();
  const changed = useRecordsChanged();

  // The dashboard is shown for as long as the vault is open, so this is the
  // one place that tells every view when a document became searchable.
  useEffect(() => {
    const stop = extractionQueue().onStored(() => changed());
    return () => {
      stop();
    };
  }, [changed]);

  async function makeSearchable(ids: number[]) {
    setStarting(true);
    const reports = await Promise.all(ids.map((id) => queueTextExtraction(id)));
    if (!alive()) return;
    setStarting(false);
    const message = stripEndMessage(reports);
    showDone(message.text, message.ms);
  }

  const working = stripProgressLine(progress);
  if (working !== null) {
    return (
      <p className="strip make-searchable" role="status" data-testid="make-searchable">
        <Isolated text={working} />
      </p>
    );
  }
  if (done !== null) {
    return (
      <p className="strip success-line" role="status" data-testid="make-searchable-done">
        {done}
      </p>
    );
  }
  const documents = missing.data ?? [];
  if (later || starting || documents.length === 0) return null;
  return (
    <section
      className="strip make-searchable"
      aria-label="Make documents searchable"
      title={SYSTEM_WORDS.textRecognition}
      data-testid="make-searchable"
    >
      <div className="strip-line">
        <p>{missingTextLine(documents.length)}</p>
        <Button variant="primary" onClick={() => void makeSearchable(documents.map((document) => document.id))}>
          Make searchable
        </Button>
        <Button variant="quiet" onClick={() => setLater(true)}>
          Later
        </Button>
      </div>
    </section>
  );
}
