import { useEffect, useRef, useState } from 'react';
import { call } from '../../lib/commands';
import { drawStoredPdf } from '../../lib/pdf';
import type { DocumentRecord } from '../../lib/records';

/** Pages of a PDF shown in the drawer. */
const PDF_PAGES = 5;

/** The decrypted file, drawn for the screen only: nothing is written to disk. */
export function DocumentPreview({ document }: { document: DocumentRecord }) {
  if (document.fileBlobPath === '') return <p className="preview-note">No file attached</p>;
  const mime = document.mimeType ?? '';
  if (mime === 'application/pdf') return <PdfPreview id={document.id} />;
  if (mime.startsWith('image/')) return <ImagePreview id={document.id} mime={mime} title={document.title} />;
  return <p className="preview-note">No preview for this file type — use Export to view</p>;
}

/** An object URL of the document's decrypted bytes, released when no longer shown; null while loading, "failed" on error. */
export function useDecryptedUrl(id: number, mime: string): string | null | 'failed' {
  const [url, setUrl] = useState<string | null | 'failed'>(null);
  useEffect(() => {
    let current = true;
    let made: string | null = null;
    call('read_document_blob', { id }).then(
      (bytes) => {
        if (!current) return;
        made = URL.createObjectURL(new Blob([bytes as BlobPart], { type: mime }));
        setUrl(made);
      },
      () => current && setUrl('failed'),
    );
    return () => {
      current = false;
      if (made !== null) URL.revokeObjectURL(made);
    };
  }, [id, mime]);
  return url;
}

function ImagePreview({ id, mime, title }: { id: number; mime: string; title: string }) {
  const url = useDecryptedUrl(id, mime);
  const [broken, setBroken] = useState(false);
  if (url === 'failed' || broken) return <p className="preview-note">Preview unavailable</p>;
  if (url === null) return <p className="preview-note">Decrypting…</p>;
  return <img className="preview-image" src={url} alt={`Preview of ${title}`} onError={() => setBroken(true)} />;
}

function PdfPreview({ id }: { id: number }) {
  const holder = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<'rendering' | 'done' | 'failed'>('rendering');

  useEffect(() => {
    let current = true;
    const box = holder.current;
    if (box === null) return;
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
      );
      if (current) setState('done');
    })().catch(() => current && setState('failed'));
    return () => {
      current = false;
      box.replaceChildren();
    };
  }, [id]);

  return (
    <div className="pdf-preview">
      {state === 'rendering' && <p className="preview-note">Rendering…</p>}
      {state === 'failed' && <p className="preview-note">Preview unavailable</p>}
      <div ref={holder} className="pdf-pages" data-testid="pdf-pages" />
    </div>
  );
}
