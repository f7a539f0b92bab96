import { useState } from 'react';
import { Button } from '../../ui';

export interface NameEditorProps {
  initial?: string;
  label: string;
  placeholder?: string;
  saveLabel: string;
  onSave: (name: string) => void;
  onCancel: () => void;
}

/** A name field with save and cancel: Enter saves, Escape cancels, blank cannot be saved. */
export function NameEditor({ initial = '', label, placeholder, saveLabel, onSave, onCancel }: NameEditorProps) {
  const [text, setText] = useState(initial);
  const blank = text.trim() === '';
  const save = () => !blank && onSave(text.trim());
  return (
    <span className="name-editor">
      <input
        className="input"
        aria-label={label}
        placeholder={placeholder}
        value={text}
        autoFocus
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') save();
          if (event.key === 'Escape') {
            // Escape closes only the field, not the panel (a <dialog>) around it.
            event.preventDefault();
            event.stopPropagation();
            onCancel();
          }
        }}
      />
      <Button variant="primary" disabled={blank} onClick={save}>
        {saveLabel}
      </Button>
      <Button onClick={onCancel}>Cancel</Button>
    </span>
  );
}
