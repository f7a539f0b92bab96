import { useEffect, useRef, useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call } from '../../bridge/commands';
import { formatDateTime } from '../../rules/dates';
import { useTransientMessage } from '../../state/hooks';
import type { DocumentRecord } from '../../rules/records';
import { useKeptDraft, useUnsavedForm } from '../../state/useUnsaved';
import { Button, ErrorBox, TextAreaField, TextField } from '../../ui';
import { ConditionPicker, type ConditionPickerHandle } from './ConditionPicker';
import { CategoryPicker } from './CategoryPicker';
import { draftOf, patchOf, sameDraft, tagsOf, type Draft } from './documentDraft';

/** How long "Saved" stays beside the button. */
const SAVED_MS = 2500;

/** The drawer's editable copy of one document and its save. */
export function useDocumentDraft(document: DocumentRecord, onSaved: (document: DocumentRecord) => void) {
  const key = `document:${document.id}`;
  const kept = useKeptDraft<Draft>(key);
  const [draft, setDraft] = useState<Draft>(() => kept ?? draftOf(document));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saved, showSaved] = useTransientMessage(SAVED_MS);
  const picker = useRef<ConditionPickerHandle>(null);
  const form = useRef<HTMLFormElement>(null);
  const dirty = !sameDraft(draft, draftOf(document));

  // A reload that changes the stored fields (a sync, a save) is taken in only
  // where the user has not typed: edits are never overwritten in silence.
  const stored = JSON.stringify(draftOf(document));
  const previous = useRef(stored);
  useEffect(() => {
    const before = JSON.parse(previous.current) as Draft;
    previous.current = stored;
    setDraft((current) => (sameDraft(current, before) ? (JSON.parse(stored) as Draft) : current));
  }, [stored]);

  const edit = (change: Partial<Draft>) => setDraft((current) => ({ ...current, ...change }));

  async function save(): Promise<boolean> {
    setSaving(true);
    setError(null);
    try {
      const relatedConditionId = (await picker.current?.settle()) ?? draft.relatedConditionId;
      await call('update_document', { id: document.id, patch: patchOf({ ...draft, relatedConditionId }) });
      await call('set_document_tags', { id: document.id, tags: tagsOf(draft) });
      const fresh = await call('get_document', { id: document.id });
      setDraft(draftOf(fresh));
      onSaved(fresh);
      showSaved('Saved');
      return true;
    } catch (reason) {
      setError(toCommandError(reason).message);
      return false;
    } finally {
      setSaving(false);
    }
  }

  useUnsavedForm({
    key,
    label: `the details of “${document.title}”`,
    place: { document: document.id },
    dirty,
    element: form,
    save,
    values: () => draft,
  });

  return { draft, edit, dirty, saving, error, saved, save, picker, form };
}

export type DocumentDraftState = ReturnType<typeof useDocumentDraft>;

/** The drawer's fields; the save control lives in the drawer's footer (DocumentSaveBar). */
export function DocumentForm({ document, state }: { document: DocumentRecord; state: DocumentDraftState }) {
  const { draft, edit, dirty, saving, save, picker, form } = state;
  return (
    <form
      ref={form}
      id={`document-form-${document.id}`}
      className="document-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (dirty && !saving) void save();
      }}
    >
      <TextField label="Title" value={draft.title} onChange={(event) => edit({ title: event.target.value })} />
      <CategoryPicker chosen={draft.categories} onChange={(categories) => edit({ categories })} />
      <TextField label="Date on document" type="date" value={draft.docDate} onChange={(event) => edit({ docDate: event.target.value })} />
      <ConditionPicker handle={picker} value={draft.relatedConditionId} onChange={(relatedConditionId) => edit({ relatedConditionId })} />
      <TextField label="Tags" hint="Comma-separated" placeholder="tag1, tag2" value={draft.tags} onChange={(event) => edit({ tags: event.target.value })} />
      <TextAreaField label="Notes" rows={4} value={draft.notes} onChange={(event) => edit({ notes: event.target.value })} />
      <p className="muted">Added {formatDateTime(document.addedAt)}</p>
    </form>
  );
}

/** The footer that never scrolls away: the save failure, "Saved", and "Save changes". */
export function DocumentSaveBar({ document, state }: { document: DocumentRecord; state: DocumentDraftState }) {
  const { dirty, saving, error, saved } = state;
  if (!dirty && saved === null && error === null) return null;
  return (
    <div className="drawer-footer">
      <ErrorBox message={error} />
      <div className="drawer-footer__row">
        <p className="drawer-footer__status" role="status">
          {saved !== null && !dirty ? <span className="success-line">✓ {saved}</span> : dirty ? 'Unsaved changes' : ''}
        </p>
        {dirty && (
          <Button variant="primary" type="submit" form={`document-form-${document.id}`} disabled={saving}>
            {saving ? 'Saving…' : 'Save changes'}
          </Button>
        )}
      </div>
    </div>
  );
}
