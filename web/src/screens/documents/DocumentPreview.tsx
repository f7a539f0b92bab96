import { useEffect, useRef, useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call } from '../../bridge/commands';
import { drawStoredPdf } from '../../bridge/pdf';
import { previewPlan } from '../../rules/preview';
import type { DocumentRecord } from '../../rules/records';
import { PAGE_RENDER_TIMEOUT_MS, TIMEOUT_MESSAGE, withTimeout } from '../../rules/textExtraction';

/** Pages of a PDF shown in the drawer. */
const PDF_PAGES = 5;

/** Each step of drawing a preview gets the time a page gets when its text is read. */
export const previewLimit = <T,>(step: Promise<T>): Promise<T> => withTimeout(step, PAGE_RENDER_TIMEOUT_MS, TIMEOUT_MESSAGE);

/** The decrypted file, drawn for the screen only: nothing is written to disk. */
export function DocumentPreview({ document }: { document: DocumentRecord }) {
  const plan = previewPlan(document);
  if (plan.kind === 'note') return <p className="preview-note">{plan.note}</p>;
  if (plan.kind === 'unavailable') return <Unavailable reason={plan.reason} />;
  if (plan.kind === 'pdf') return <PdfPreview id={document.id} />;
  return <ImagePreview id={document.id} mime={document.mimeType ?? ''} title={document.title} />;
}

function Unavailable({ reason }: { reason: string | null }) {
  return (
    <div className="preview-note" role="status">
      <p>Preview unavailable</p>
      {reason && <p className="preview-reason">{reason}</p>}
    </div>
  );
}

/**
 * An object URL of the document's decrypted bytes, released when no longer
 * shown; null while loading, { failed } with the reason on error.
 */
export function useDecryptedUrl(id: number, mime: string): string | null | { failed: string } {
  const [url, setUrl] = useState<string | null | { failed: string }>(null);
  useEffect(() => {
    let current = true;
    let made: string | null = null;
    previewLimit(call('read_document_blob', { id })).then(
      (bytes) => {
        if (!current) return;
        made = URL.createObjectURL(new Blob([bytes as BlobPart], { type: mime }));
        setUrl(made);
      },
      (reason: unknown) => current && setUrl({ failed: toCommandError(reason).message }),
    );
    return () => {
      current = false;
      if (made !== null) URL.revokeObjectURL(made);
    };
  }, [id, mime]);
  return url;
}

/** Set to a reason when an image given to the page has not been drawn within the time limit. */
export function useDrawDeadline(id: number, drawn: boolean): string | null {
  const [late, setLate] = useState<string | null>(null);
  useEffect(() => {
    setLate(null);
    if (drawn) return;
    const timer = window.setTimeout(() => setLate(TIMEOUT_MESSAGE), PAGE_RENDER_TIMEOUT_MS);
    return () => window.clearTimeout(timer);
  }, [id, drawn]);
  return late;
}

function ImagePreview({ id, mime, title }: { id: number; mime: string; title: string }) {
  const url = useDecryptedUrl(id, mime);
  const [outcome, setOutcome] = useState<'drawing' | 'drawn' | 'broken'>('drawing');
  const late = useDrawDeadline(id, outcome !== 'drawing');
  if (url !== null && typeof url === 'object') return <Unavailable reason={url.failed} />;
  if (outcome === 'broken') return <Unavailable reason={null} />;
  if (late !== null) return <Unavailable reason={late} />;
  if (url === null) return <p className="preview-note">Decrypting…</p>;
  return (
    <img
      className="preview-image"
      src={url}
      alt={`Preview of ${title}`}
      onLoad={() => setOutcome('drawn')}
      onError={() => setOutcome('broken')}
    />
  );
}

function PdfPreview({ id }: { id: number }) {
  const holder = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<{ at: 'rendering' | 'done' } | { at: 'failed'; reason: string }>({ at: 'rendering' });

  useEffect(() => {
    let current = true;
    const box = holder.current;
    if (box === null) return;
    setState({ at: 'rendering' });
    (async () => {
      await drawStoredPdf(
        id,
        PDF_PAGES,
        box.clientWidth,
        (canvas, number) => {
          canvas.setAttribute('aria-label', `Page ${number}`);
          canvas.setAttribute('role', 'img');
          box.append(canvas);
        },
        () => current,
        previewLimit,
      );
      if (current) setState({ at: 'done' });
    })().catch((reason: unknown) => {
      if (!current) return;
      // Pages already drawn stay; the note says why the rest are not.
      setState({ at: 'failed', reason: toCommandError(reason).message });
    });
    return () => {
      current = false;
      box.replaceChildren();
    };
  }, [id]);

  return (
    <div className="pdf-preview">
      {state.at === 'rendering' && <p className="preview-note">Rendering…</p>}
      {state.at === 'failed' && <Unavailable reason={state.reason} />}
      <div ref={holder} className="pdf-pages" data-testid="pdf-pages" />
    </div>
  );
}
