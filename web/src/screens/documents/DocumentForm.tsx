import { useEffect, useId, useState } from 'react';
import { call, toCommandError } from '../../lib/bridge';
import { formatDateTime } from '../../lib/dates';
import type { DocumentRecord } from '../../lib/records';
import { Button, ErrorBox, TextField } from '../../ui';
import { CategoryPicker } from './CategoryPicker';
import { draftOf, patchOf, sameDraft, tagsOf, type Draft } from './documentDraft';

interface Condition {
  id: number;
  name: string;
  isServiceConnected: boolean;
}

interface DocumentFormProps {
  document: DocumentRecord;
  onSaved: (document: DocumentRecord) => void;
}

/** The drawer's fields; "Save changes" appears once something differs from what is stored. */
export function DocumentForm({ document, onSaved }: DocumentFormProps) {
  const [draft, setDraft] = useState(() => draftOf(document));
  const [conditions, setConditions] = useState<Condition[]>([]);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const ids = useId();
  const dirty = !sameDraft(draft, draftOf(document));

  useEffect(() => setDraft(draftOf(document)), [document]);
  useEffect(() => {
    let current = true;
    call<Condition[]>('list_conditions').then(
      (found) => current && setConditions(found),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, []);

  const edit = (change: Partial<Draft>) => setDraft((previous) => ({ ...previous, ...change }));

  async function save() {
    setSaving(true);
    setError(null);
    try {
      await call('update_document', { id: document.id, patch: patchOf(draft) });
      await call('set_document_tags', { id: document.id, tags: tagsOf(draft) });
      onSaved(await call<DocumentRecord>('get_document', { id: document.id }));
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
      <div className="field">
        <label className="field-label" htmlFor={`${ids}-condition`}>
          Related condition
        </label>
        <select
          id={`${ids}-condition`}
          className="input"
          value={draft.relatedConditionId ?? ''}
          onChange={(event) => edit({ relatedConditionId: event.target.value === '' ? null : Number(event.target.value) })}
        >
          <option value="">— None —</option>
          {conditions.map((condition) => (
            <option key={condition.id} value={condition.id}>
              {condition.name}
              {condition.isServiceConnected ? ' (service-connected)' : ''}
            </option>
          ))}
        </select>
      </div>
      <TextField label="Tags" hint="Comma-separated" placeholder="tag1, tag2" value={draft.tags} onChange={(event) => edit({ tags: event.target.value })} />
      <div className="field">
        <label className="field-label" htmlFor={`${ids}-notes`}>
          Notes
        </label>
        <textarea id={`${ids}-notes`} className="input" rows={4} value={draft.notes} onChange={(event) => edit({ notes: event.target.value })} />
      </div>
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
