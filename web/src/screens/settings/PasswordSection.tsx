import { useState, type FormEvent } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call } from '../../bridge/commands';
import { useAlive } from '../../state/hooks';
import { acceptableNewPassword } from '../../rules/strength';
import { Button, ErrorBox, PasswordField, StrengthMeter } from '../../ui';

export interface PasswordSectionProps {
  /** The change took a safety backup: the last-backup time is read again. */
  onChanged(): void;
}

/** "Change master password": re-encrypts the vault after taking a safety copy. */
export function PasswordSection({ onChanged }: PasswordSectionProps) {
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState<string | null>(null);
  const alive = useAlive();

  const mismatch = confirmation !== '' && confirmation !== next;
  const ready = !busy && current !== '' && acceptableNewPassword(next, confirmation);

  async function change(event: FormEvent) {
    event.preventDefault();
    if (!ready) return;
    setBusy(true);
    setError(null);
    setDone(null);
    try {
      const path = await call('change_master_password', { currentPassword: current, newPassword: next });
      if (!alive()) return;
      setCurrent('');
      setNext('');
      setConfirmation('');
      setDone(path);
      onChanged();
    } catch (reason) {
      if (alive()) setError(toCommandError(reason).message);
    } finally {
      if (alive()) setBusy(false);
    }
  }

  return (
    <section className="settings-section" aria-labelledby="settings-password">
      <h3 id="settings-password">Change master password</h3>
      <p>
        This re-encrypts your entire vault. A safety backup is taken automatically first. There is still no recovery if
        you forget the new one, so keep it safe.
      </p>
      <form onSubmit={(event) => void change(event)} noValidate>
        <PasswordField label="Current password" value={current} onChange={(event) => setCurrent(event.target.value)} />
        <PasswordField
          label="New password"
          autoComplete="new-password"
          value={next}
          onChange={(event) => setNext(event.target.value)}
          below={<StrengthMeter password={next} />}
        />
        <PasswordField
          label="Confirm new password"
          autoComplete="new-password"
          value={confirmation}
          onChange={(event) => setConfirmation(event.target.value)}
          error={mismatch ? "Passwords don't match." : null}
        />
        <ErrorBox message={error} testId="password-error" />
        <Button type="submit" variant="primary" disabled={!ready}>
          {busy ? 'Re-encrypting vault…' : 'Change password'}
        </Button>
      </form>
      {done !== null && (
        <p className="success-text" role="status" data-testid="password-changed">
          Master password changed. A safety backup (openable with your OLD password) was saved to {done}. Delete it once
          you've confirmed everything works.
        </p>
      )}
    </section>
  );
}
