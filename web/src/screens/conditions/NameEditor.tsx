import { useRef, useState } from 'react';
import type { DraftPlace } from '../../state/unsaved';
import { useKeptDraft, useLeave, useUnsavedForm } from '../../state/useUnsaved';
import { Button } from '../../ui';

export interface NameEditorProps {
  initial?: string;
  label: string;
  placeholder?: string;
  saveLabel: string;
  /** Resolves true once saved (false: the panel shows why not and the field stays). */
  onSave: (name: string) => Promise<boolean>;
  onCancel: () => void;
  /** Names the field across a lock; "a condition name" is what the user was writing. */
  draftKey: string;
  place: DraftPlace;
}

/** A name field with save and cancel: Enter saves, Escape cancels (asking first if it was changed), blank cannot be saved. */
export function NameEditor({ initial = '', label, placeholder, saveLabel, onSave, onCancel, draftKey, place }: NameEditorProps) {
  const kept = useKeptDraft<string>(draftKey);
  const [text, setText] = useState(kept ?? initial);
  const box = useRef<HTMLSpanElement>(null);
  const leave = useLeave();
  const blank = text.trim() === '';
  const save = () => (blank ? Promise.resolve(false) : onSave(text.trim()));
  const cancel = () => leave(box.current, onCancel);
  useUnsavedForm({
    key: draftKey,
    label: 'a condition name',
    place,
    dirty: text.trim() !== initial.trim(),
    element: box,
    save,
    values: () => text,
    close: onCancel,
  });
  return (
    <span className="name-editor" ref={box}>
      <input
        className="input"
        aria-label={label}
        placeholder={placeholder}
        value={text}
        autoFocus
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') void save();
          if (event.key === 'Escape') {
            // Escape closes only the field, not the panel (a <dialog>) around it.
            event.preventDefault();
            event.stopPropagation();
            cancel();
          }
        }}
      />
      <Button variant="primary" disabled={blank} onClick={() => void save()}>
        {saveLabel}
      </Button>
      <Button onClick={cancel}>Cancel</Button>
    </span>
  );
}
