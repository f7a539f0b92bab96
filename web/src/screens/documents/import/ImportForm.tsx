import { useRef, useState } from 'react';
import { toCommandError } from '../../../bridge/bridge';
import { call } from '../../../bridge/commands';
import { useRecordsChanged } from '../../../state/data';
import { useAlive } from '../../../state/hooks';
import { defaultImportFields, fileNameOf, newDocumentOf, type ImportFields } from '../../../rules/importDocument';
import type { DocumentRecord } from '../../../rules/records';
import { Button, ErrorBox, TextAreaField, TextField } from '../../../ui';
import { CategoryPicker } from '../CategoryPicker';
import { ConditionPicker, type ConditionPickerHandle } from '../ConditionPicker';
import { SuggestionLine } from './SuggestionLine';
import { useSuggestion } from './useSuggestion';

interface ImportFormProps {
  path: string;
  /** More files wait after this one: "Import & next". */
  more: boolean;
  /** The queue holds several files: "Skip this file". */
  several: boolean;
  onImported: (document: DocumentRecord) => void;
  onSkip: () => void;
  onCancel: () => void;
  onBusy: (busy: boolean) => void;
}

/** The form for one file. The dialog mounts a fresh one per file, so nothing typed for one file reaches the next. */
export function ImportForm({ path, more, several, onImported, onSkip, onCancel, onBusy }: ImportFormProps) {
  const fileName = fileNameOf(path);
  const [fields, setFields] = useState<ImportFields>(() => defaultImportFields(fileName));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [dismissed, setDismissed] = useState(false);
  const suggestion = useSuggestion(path);
  const changed = useRecordsChanged();
  const alive = useAlive();
  const picker = useRef<ConditionPickerHandle>(null);

  const edit = (change: Partial<ImportFields>) => setFields((previous) => ({ ...previous, ...change }));
  const working = (on: boolean) => {
    setBusy(on);
    onBusy(on);
  };

  async function importFile() {
    working(true);
    setError(null);
    let document: DocumentRecord;
    try {
      // The condition the dialog shows when Import is pressed, even one still being added.
      const relatedConditionId = (await picker.current?.settle()) ?? fields.relatedConditionId;
      document = await call('import_document', { srcPath: path, new: newDocumentOf({ ...fields, relatedConditionId }, fileName) });
    } catch (reason) {
      if (alive()) {
        setError(toCommandError(reason).message);
        working(false);
      }
      return;
    }
    // Before moving on, which unmounts this form.
    working(false);
    changed();
    onImported(document);
  }

  return (
    <form
      className="import-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (!busy) void importFile();
      }}
    >
      <p className="import-file-name mono">{fileName}</p>
      {suggestion !== null && !dismissed && (
        <SuggestionLine
          suggestion={suggestion}
          onUse={() => {
            edit({
              ...(suggestion.category !== null ? { categories: [suggestion.category] } : {}),
              ...(suggestion.date !== null ? { docDate: suggestion.date } : {}),
            });
            setDismissed(true);
          }}
          onDismiss={() => setDismissed(true)}
        />
      )}
      <TextField label="Title" value={fields.title} onChange={(event) => edit({ title: event.target.value })} />
      <CategoryPicker chosen={fields.categories} onChange={(categories) => edit({ categories })} />
      <ConditionPicker
        handle={picker}
        hint="Optional. Files this under a claimed condition."
        value={fields.relatedConditionId}
        onChange={(relatedConditionId) => edit({ relatedConditionId })}
      />
      <TextField
        label="Date on document"
        hint="The date written ON the document, not today's date."
        type="date"
        value={fields.docDate}
        onChange={(event) => edit({ docDate: event.target.value })}
      />
      <TextField
        label="Tags"
        hint="Comma-separated, e.g. knee, 2019, appeal"
        placeholder="tag1, tag2"
        value={fields.tags}
        onChange={(event) => edit({ tags: event.target.value })}
      />
      <TextAreaField label="Notes" rows={3} value={fields.notes} onChange={(event) => edit({ notes: event.target.value })} />
      <ErrorBox message={error} />
      <div className="button-row end dialog-actions">
        <Button variant="quiet" onClick={onCancel} disabled={busy}>
          Cancel
        </Button>
        {several && (
          <Button onClick={onSkip} disabled={busy}>
            Skip this file
          </Button>
        )}
        <Button variant="primary" type="submit" disabled={busy}>
          {busy ? 'Encrypting…' : more ? 'Import & next' : 'Import'}
        </Button>
      </div>
    </form>
  );
}
