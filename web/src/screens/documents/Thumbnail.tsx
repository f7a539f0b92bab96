import { useEffect, useRef, useState } from 'react';
import { drawStoredPdf } from '../../lib/pdf';
import type { DocumentRecord } from '../../lib/records';
import { useDecryptedUrl } from './DocumentPreview';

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
  const mime = document.mimeType ?? '';
  if (document.fileBlobPath === '') return <Fallback note="No preview" />;
  if (mime === 'application/pdf') return <PdfThumbnail id={document.id} />;
  if (mime.startsWith('image/')) return <ImageThumbnail id={document.id} mime={mime} />;
  return <Fallback note="No preview" />;
}

function ImageThumbnail({ id, mime }: { id: number; mime: string }) {
  const url = useDecryptedUrl(id, mime);
  const [broken, setBroken] = useState(false);
  if (url === 'failed' || broken) return <Fallback note="Preview unavailable" />;
  if (url === null) return <Fallback note="Decrypting…" />;
  return <img className="thumb-image" src={url} alt="" onError={() => setBroken(true)} />;
}

function PdfThumbnail({ id }: { id: number }) {
  const holder = useRef<HTMLSpanElement>(null);
  const [state, setState] = useState<'busy' | 'done' | 'failed'>('busy');

  useEffect(() => {
    let current = true;
    const box = holder.current;
    (async () => {
      await drawStoredPdf(id, 1, THUMB_WIDTH, (canvas) => box?.replaceChildren(canvas), () => current);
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
