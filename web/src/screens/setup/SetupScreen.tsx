import { useState, type FormEvent } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { hostCall } from '../../bridge/commands';
import { useAlive } from '../../state/hooks';
import { acceptableNewPassword } from '../../rules/strength';
import { setupVault } from '../../bridge/vault';
import { Screen } from '../../ui/Screen';
import { RestoreLink } from '../settings/backup/RestoreLink';
import { Button, Checkbox, ErrorBox, PasswordField, StrengthMeter, TextField } from '../../ui';

/** The folder picker answers one path, a list of paths, or null when cancelled. */
function firstPath(answer: unknown): string | null {
  if (typeof answer === 'string') return answer;
  if (Array.isArray(answer) && typeof answer[0] === 'string') return answer[0];
  return null;
}

export interface SetupScreenProps {
  /** The vault was created and is open. */
  onCreated: () => void;
  /** A backup was restored in place of a new vault. */
  onRestored: () => void;
}

export function SetupScreen({ onCreated, onRestored }: SetupScreenProps) {
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [confirmationTouched, setConfirmationTouched] = useState(false);
  const [folder, setFolder] = useState('');
  const [understood, setUnderstood] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const alive = useAlive();

  // Only after the user has reached the second field: an empty confirmation
  // while the first is being typed is not yet a mistake.
  const mismatch = password !== confirmation && (confirmation !== '' || confirmationTouched);
  const canCreate = acceptableNewPassword(password, confirmation) && understood && !busy;

  async function browse() {
    try {
      const chosen = firstPath(
        await hostCall('dialog_open', { title: 'Choose a folder for your vault', directory: true, multiple: false }),
      );
      if (chosen !== null && alive()) setFolder(chosen);
    } catch (reason) {
      if (alive()) setError(toCommandError(reason).message);
    }
  }

  async function create(event: FormEvent) {
    event.preventDefault();
    if (!canCreate) return;
    setBusy(true);
    setError(null);
    try {
      const dataDir = folder.trim();
      await setupVault(password, dataDir === '' ? null : dataDir);
      if (alive()) onCreated();
    } catch (reason) {
      if (alive()) setError(toCommandError(reason).message);
    } finally {
      if (alive()) setBusy(false);
    }
  }

  return (
    <Screen testId="phase-setup" title="Welcome to Quillbrook">
      <p className="lead">
        Your entire claims file, organized and encrypted, on your own computer. Everything stays on this machine. No
        cloud, no accounts, no tracking.
      </p>
      <form onSubmit={(event) => void create(event)} noValidate>
        <PasswordField
          label="Create a master password"
          hint="This single password encrypts everything. Choose something long and unique."
          placeholder="Master password"
          autoComplete="new-password"
          value={password}
          onChange={(event) => setPassword(event.target.value)}
          below={<StrengthMeter password={password} />}
        />
        <PasswordField
          label="Confirm master password"
          placeholder="Re-enter password"
          autoComplete="new-password"
          value={confirmation}
          onChange={(event) => setConfirmation(event.target.value)}
          onBlur={() => setConfirmationTouched(true)}
          error={mismatch ? "Passwords don't match." : null}
        />
        <TextField
          label="Data folder (optional)"
          hint="Leave blank to use the default app data location, or browse to a folder (e.g. on an external drive)."
          value={folder}
          spellCheck={false}
          onChange={(event) => setFolder(event.target.value)}
          after={
            <Button variant="secondary" onClick={() => void browse()}>
              Browse…
            </Button>
          }
        />
        <Checkbox checked={understood} onChange={setUnderstood}>
          I understand my master password <strong>cannot be recovered</strong>. If I forget it, my documents and journal
          are permanently unreadable. Quillbrook has no reset, backdoor, or recovery.
        </Checkbox>
        <Button type="submit" variant="primary" block disabled={!canCreate}>
          {busy ? 'Creating vault…' : 'Create encrypted vault'}
        </Button>
        <div className="form-error">
          <ErrorBox message={error} testId="setup-error" />
        </div>
      </form>
      <RestoreLink onRestored={onRestored} />
    </Screen>
  );
}
