import { useRef, useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { plural } from '../../rules/dates';
import { parseTags } from '../../rules/documentList';
import { Button, Dialog, ErrorBox, TextField } from '../../ui';
import { addTags } from './documentActions';

interface AddTagsDialogProps {
  ids: readonly number[];
  onDone: () => void;
  onClose: () => void;
}

/** Adds comma-separated tags to every selected document, keeping the tags each already has. */
export function AddTagsDialog({ ids, onDone, onClose }: AddTagsDialogProps) {
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const names = parseTags(text);

  async function run() {
    setBusy(true);
    setError(null);
    try {
      await addTags(ids, names);
      onDone();
    } catch (reason) {
      setError(toCommandError(reason).message);
      setBusy(false);
    }
  }

  return (
    <Dialog
      title={`Add tags to ${plural(ids.length, 'document')}`}
      onClose={busy ? undefined : onClose}
      initialFocus={field}
      testId="add-tags-dialog"
      actions={
        <>
          <Button onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button variant="primary" disabled={busy || names.length === 0} onClick={() => void run()}>
            {busy ? 'Tagging…' : 'Add tags'}
          </Button>
        </>
      }
    >
      <form
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy && names.length > 0) void run();
        }}
      >
        <TextField label="Tags" hint="Comma-separated" placeholder="tag1, tag2" value={text} inputRef={field} onChange={(event) => setText(event.target.value)} />
      </form>
      <ErrorBox message={error} />
    </Dialog>
  );
}
