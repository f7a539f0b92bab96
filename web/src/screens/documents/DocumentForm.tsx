import { useEffect, useState } from 'react';
import { toCommandError } from '../../lib/bridge';
import { call } from '../../lib/commands';
import { formatDateTime } from '../../lib/dates';
import type { DocumentRecord } from '../../lib/records';
import { Button, ErrorBox, TextAreaField, TextField } from '../../ui';
import { ConditionPicker } from './ConditionPicker';
import { CategoryPicker } from './CategoryPicker';
import { draftOf, patchOf, sameDraft, tagsOf, type Draft } from './documentDraft';

interface DocumentFormProps {
  document: DocumentRecord;
  onSaved: (document: DocumentRecord) => void;
}

/** The drawer's fields; "Save changes" appears once something differs from what is stored. */
export function DocumentForm({ document, onSaved }: DocumentFormProps) {
  const [draft, setDraft] = useState(() => draftOf(document));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const dirty = !sameDraft(draft, draftOf(document));

  // A reload that leaves the stored fields as they were (a favourite toggled) keeps the user's edits.
  const stored = JSON.stringify(draftOf(document));
  useEffect(() => setDraft(JSON.parse(stored) as Draft), [stored]);

  const edit = (change: Partial<Draft>) => setDraft((previous) => ({ ...previous, ...change }));

  async function save() {
    setSaving(true);
    setError(null);
    try {
      await call('update_document', { id: document.id, patch: patchOf(draft) });
      await call('set_document_tags', { id: document.id, tags: tagsOf(draft) });
      onSaved(await call('get_document', { id: document.id }));
    } catch (reason) {
      setError(toCommandError(reason).message);
    } finally {
      setSaving(false);
    }
  }

  return (
    <form
      className="document-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (dirty && !saving) void save();
      }}
    >
      <TextField label="Title" value={draft.title} onChange={(event) => edit({ title: event.target.value })} />
      <CategoryPicker chosen={draft.categories} onChange={(categories) => edit({ categories })} />
      <TextField label="Date on document" type="date" value={draft.docDate} onChange={(event) => edit({ docDate: event.target.value })} />
      <ConditionPicker value={draft.relatedConditionId} onChange={(relatedConditionId) => edit({ relatedConditionId })} />
      <TextField label="Tags" hint="Comma-separated" placeholder="tag1, tag2" value={draft.tags} onChange={(event) => edit({ tags: event.target.value })} />
      <TextAreaField label="Notes" rows={4} value={draft.notes} onChange={(event) => edit({ notes: event.target.value })} />
      <p className="muted">Added {formatDateTime(document.addedAt)}</p>
      <ErrorBox message={error} />
      {dirty && (
        <div className="button-row end">
          <Button variant="primary" type="submit" disabled={saving}>
            {saving ? 'Saving…' : 'Save changes'}
          </Button>
        </div>
      )}
    </form>
  );
}
