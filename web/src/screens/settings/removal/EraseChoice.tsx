import { useId } from 'react';
import { SYSTEM_WORDS } from '../../../rules/platform';
import { CONFIRM_WORD, eraseConfirmed, type RemovalMode } from '../../../rules/removal';
import { Button } from '../../../ui';

export interface EraseChoiceProps {
  mode: RemovalMode | null;
  onMode(mode: RemovalMode): void;
  typed: string;
  onTyped(text: string): void;
  busy: boolean;
  onErase(): void;
}

const CHOICES: ReadonlyArray<{ mode: RemovalMode; label: string; note: string }> = [
  {
    mode: 'erase',
    label: 'Erase everything and start over',
    note: 'Deletes your records and settings. Quillbrook stays installed and opens fresh, as if it were new.',
  },
  { mode: 'remove', label: 'Remove Quillbrook from this computer', note: SYSTEM_WORDS.uninstallerOpens },
];

/** The two choices and, once one is made, the typed confirmation and the button that erases. */
export function EraseChoice({ mode, onMode, typed, onTyped, busy, onErase }: EraseChoiceProps) {
  const name = useId();
  return (
    <>
      <fieldset className="removal-choices">
        <legend className="field-label">What would you like to do?</legend>
        {CHOICES.map((choice) => (
          <label key={choice.mode} className="removal-card is-choice">
            <input
              type="radio"
              name={name}
              checked={mode === choice.mode}
              disabled={busy}
              onChange={() => onMode(choice.mode)}
            />
            <span className="removal-card-text">
              <strong>{choice.label}</strong>
              <span className="removal-note">{choice.note}</span>
            </span>
          </label>
        ))}
      </fieldset>
      {mode !== null && (
        <div className="removal-confirm">
          <p>
            This cannot be undone. Type <strong>{CONFIRM_WORD}</strong> to confirm.
          </p>
          <input
            className="input"
            placeholder={CONFIRM_WORD}
            aria-label={`Type ${CONFIRM_WORD} to confirm`}
            autoComplete="off"
            spellCheck={false}
            autoCapitalize="off"
            readOnly={busy}
            value={typed}
            onChange={(event) => onTyped(event.target.value)}
          />
          <Button variant="danger" block disabled={busy || !eraseConfirmed(typed)} onClick={onErase}>
            {busy ? 'Erasing...' : mode === 'erase' ? 'Erase everything' : 'Erase everything and uninstall'}
          </Button>
        </div>
      )}
    </>
  );
}
