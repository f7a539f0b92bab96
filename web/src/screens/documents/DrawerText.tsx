import { useState } from 'react';
import { useCommand } from '../../state/data';
import { queueTextExtraction, useExtractionProgress } from '../../state/extractionQueue';
import { extractionReportMessage, textStatusLine } from '../../rules/extractionText';
import { useAlive, useTransientMessage } from '../../state/hooks';
import type { Document } from '../../rules/records';
import { Button } from '../../ui';
import { useReadAloud } from './useReadAloud';
import './drawerText.css';

/** The drawer's line about the document's searchable text, with reading it aloud and reading it again. */
export function DrawerText({ document }: { document: Document }) {
  const id = document.id;
  const status = useCommand('document_text_status', { id });
  const progress = useExtractionProgress();
  const reading = progress.current?.id === id ? progress.current : null;
  const [busy, setBusy] = useState(false);
  const [report, showReport] = useTransientMessage(6000);
  const alive = useAlive();
  const speech = useReadAloud(id);
  const text = status.data ?? null;
  const working = busy || reading !== null;

  async function extract() {
    setBusy(true);
    const result = await queueTextExtraction(id);
    if (!alive()) return;
    setBusy(false);
    const message = extractionReportMessage(result);
    showReport(message.text, message.ms);
  }

  return (
    <section className="drawer-text" aria-label="Searchable text" data-testid="drawer-text">
      <div className="drawer-text-line">
        <p data-testid="text-status">{textStatusLine(text, reading)}</p>
        {speech.available && (text?.pages ?? 0) > 0 && (
          <Button onClick={speech.speaking ? speech.stop : speech.start} aria-pressed={speech.speaking}>
            {speech.speaking ? '⏹ Stop reading' : '🔊 Read aloud'}
          </Button>
        )}
        <Button disabled={working} onClick={() => void extract()}>
          {working ? 'Working…' : text?.attempted ? 'Re-extract' : 'Extract text'}
        </Button>
      </div>
      {report !== null && (
        <p className="drawer-text-report" role="status">
          {report}
        </p>
      )}
    </section>
  );
}
