import { useEffect, useRef, useState } from 'react';
import { drawStoredPdf } from '../../bridge/pdf';
import type { DocumentRecord } from '../../rules/records';
import { previewPlan } from '../../rules/preview';
import { previewLimit, useDecryptedUrl, useDrawDeadline } from './DocumentPreview';

/** Width of a tile's picture on screen, in CSS pixels. */
const THUMB_WIDTH = 160;

function Fallback({ note }: { note: string }) {
  return (
    <span className="thumb-fallback">
      <span aria-hidden="true">📄</span>
      <span className="thumb-note">{note}</span>
    </span>
  );
}

/** A small picture of a featured document: the image itself or the PDF's first page. */
export function Thumbnail({ document }: { document: DocumentRecord }) {
  const plan = previewPlan(document);
  if (plan.kind === 'note') return <Fallback note="No preview" />;
  if (plan.kind === 'unavailable') return <Fallback note="Preview unavailable" />;
  if (plan.kind === 'pdf') return <PdfThumbnail id={document.id} />;
  return <ImageThumbnail id={document.id} mime={document.mimeType ?? ''} />;
}

function ImageThumbnail({ id, mime }: { id: number; mime: string }) {
  const url = useDecryptedUrl(id, mime);
  const [outcome, setOutcome] = useState<'drawing' | 'drawn' | 'broken'>('drawing');
  const late = useDrawDeadline(id, outcome !== 'drawing');
  if ((url !== null && typeof url === 'object') || outcome === 'broken' || late !== null) return <Fallback note="Preview unavailable" />;
  if (url === null) return <Fallback note="Decrypting…" />;
  return <img className="thumb-image" src={url} alt="" onLoad={() => setOutcome('drawn')} onError={() => setOutcome('broken')} />;
}

function PdfThumbnail({ id }: { id: number }) {
  const holder = useRef<HTMLSpanElement>(null);
  const [state, setState] = useState<'busy' | 'done' | 'failed'>('busy');

  useEffect(() => {
    let current = true;
    const box = holder.current;
    (async () => {
      await drawStoredPdf(id, 1, THUMB_WIDTH, (canvas) => box?.replaceChildren(canvas), () => current, previewLimit);
      if (current) setState('done');
    })().catch(() => current && setState('failed'));
    return () => {
      current = false;
      box?.replaceChildren();
    };
  }, [id]);

  return (
    <>
      {state === 'busy' && <Fallback note="Decrypting…" />}
      {state === 'failed' && <Fallback note="Preview unavailable" />}
      <span ref={holder} className="thumb-pdf" />
    </>
  );
}
