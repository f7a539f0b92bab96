import { useEffect, useRef, useState, type FormEvent } from 'react';
import { toCommandError, type CommandError } from '../../bridge/bridge';
import { useAlive } from '../../state/hooks';
import { SYSTEM_WORDS, biometricName } from '../../rules/platform';
import { useAppVersion, useUpdater } from '../../state/update';
import {
  biometryAvailable,
  rememberStatus,
  rememberTouchId,
  setRememberSignin,
  setRememberTouchId,
  unlockRemembered,
  unlockVault,
} from '../../bridge/vault';
import { HelpDialog } from '../help/HelpDialog';
import { Screen } from '../../ui/Screen';
import { RestoreLink } from '../settings/backup/RestoreLink';
import { TextSizeControl } from '../settings/TextSizeControl';
import { Button, Checkbox, ErrorBox, PasswordField } from '../../ui';
import { NewerVersionBox, UpdateLine, needsNewerVersion } from './UpdateViews';

interface SignIn {
  /** Null until the back end has answered: nothing is offered before that. */
  remembered: boolean | null;
  /** The biometric's display name, when the system offers one. */
  biometric: string | null;
  biometricOn: boolean;
}

/** Whole seconds to wait, counted down once a second; 0 when nothing holds the buttons. */
function useCountdown(): [number, (ms: number) => void] {
  const [seconds, setSeconds] = useState(0);
  useEffect(() => {
    if (seconds <= 0) return;
    const timer = window.setTimeout(() => setSeconds((left) => left - 1), 1000);
    return () => window.clearTimeout(timer);
  }, [seconds]);
  return [seconds, (ms: number) => setSeconds(Math.max(0, Math.ceil(ms / 1000)))];
}

export function UnlockScreen({ onUnlocked }: { onUnlocked: () => void }) {
  const [signIn, setSignIn] = useState<SignIn>({ remembered: null, biometric: null, biometricOn: false });
  const [formShown, setFormShown] = useState(false);
  const [password, setPassword] = useState('');
  const [useBiometric, setUseBiometric] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<CommandError | null>(null);
  const [wait, startWait] = useCountdown();
  const [helpOpen, setHelpOpen] = useState(false);
  const passwordInput = useRef<HTMLInputElement>(null);
  const alive = useAlive();
  const version = useAppVersion();
  const updater = useUpdater();

  useEffect(() => {
    // Each read stands alone: a failure only leaves that part at its default.
    void rememberStatus()
      .catch(() => false)
      .then((remembered) => alive() && setSignIn((s) => ({ ...s, remembered })));
    void biometryAvailable()
      .catch(() => null)
      .then((kind) => alive() && setSignIn((s) => ({ ...s, biometric: biometricName(kind) })));
    void rememberTouchId()
      .catch(() => false)
      .then((biometricOn) => alive() && setSignIn((s) => ({ ...s, biometricOn })));
  }, [alive]);

  useEffect(() => {
    if (formShown) passwordInput.current?.focus();
  }, [formShown]);

  const known = signIn.remembered !== null;
  const remembered = signIn.remembered === true;
  const biometricActive = remembered && signIn.biometricOn && signIn.biometric !== null;
  const subtitle = biometricActive
    ? `Your vault opens with ${signIn.biometric}.`
    : remembered
      ? 'This device is set to skip sign-in.'
      : 'Enter your master password to open your vault.';
  const showForm = known && (!remembered || formShown);
  const waitLabel = wait > 0 ? `Try again in ${wait}s` : null;

  function fail(reason: unknown) {
    const failure = toCommandError(reason);
    setError(failure);
    if (failure.retryAfterMs !== undefined) startWait(failure.retryAfterMs);
  }

  async function unlockWithDevice() {
    setBusy(true);
    setError(null);
    try {
      await unlockRemembered();
      if (alive()) onUnlocked();
    } catch (reason) {
      if (!alive()) return;
      fail(reason);
      // A saved sign-in that could not be read is gone now; offer the password
      // instead of a button that can only fail again.
      const still = await rememberStatus().catch(() => true);
      if (alive() && !still) setSignIn((s) => ({ ...s, remembered: false }));
    } finally {
      if (alive()) setBusy(false);
    }
  }

  async function unlockWithPassword(event: FormEvent) {
    event.preventDefault();
    if (password === '' || busy || wait > 0) return;
    setBusy(true);
    setError(null);
    try {
      await unlockVault(password);
      if (useBiometric && signIn.biometric !== null && !remembered) {
        // The vault is open either way; a failed opt-in only leaves sign-in as it was.
        try {
          await setRememberSignin(password, true);
          await setRememberTouchId(true);
        } catch {
          await setRememberSignin('', false).catch(() => undefined);
        }
      }
      if (alive()) onUnlocked();
    } catch (reason) {
      if (alive()) {
        fail(reason);
        passwordInput.current?.select();
      }
    } finally {
      if (alive()) setBusy(false);
    }
  }

  return (
    <Screen
      testId="phase-locked"
      title="Quillbrook is locked"
      focusHeading={false}
      below={
        <div className="screen-below">
          <UpdateLine updater={updater} />
          <TextSizeControl />
          <p className="screen-footer">
            Quillbrook {version ?? '—'} · local-first &amp; encrypted · your data never leaves this computer ·{' '}
            <button type="button" className="link-button" onClick={() => setHelpOpen(true)}>
              need help?
            </button>
          </p>
          {helpOpen && <HelpDialog onClose={() => setHelpOpen(false)} />}
        </div>
      }
    >
      {/* Kept empty until the sign-in answer is in, so the text never changes under the reader. */}
      <p className="lead">{known ? subtitle : '\u00a0'}</p>

      {remembered && (
        <div className="remembered">
          <Button
            autoFocus
            variant="primary"
            block
            disabled={busy || wait > 0}
            onClick={() => void unlockWithDevice()}
          >
            {waitLabel ?? (biometricActive ? `Unlock with ${signIn.biometric}` : 'Unlock this device')}
          </Button>
          {!formShown && (
            <p className="center">
              <button
                type="button"
                className="link-button"
                onClick={() => setFormShown(true)}
              >
                or enter your master password
              </button>
            </p>
          )}
        </div>
      )}

      {showForm && (
        <form onSubmit={(event) => void unlockWithPassword(event)} noValidate>
          <PasswordField
            label="Master password"
            inputRef={passwordInput}
            autoFocus
            value={password}
            onChange={(event) => setPassword(event.target.value)}
          />
          {signIn.biometric !== null && !remembered && (
            <>
              <Checkbox checked={useBiometric} onChange={setUseBiometric}>
                Use {signIn.biometric} from now on
              </Checkbox>
              <p className="field-hint check-note">
                Next time, your fingerprint opens the vault. Anyone with a fingerprint enrolled on this{' '}
                {SYSTEM_WORDS.account} could too. Your master password always still works.
              </p>
            </>
          )}
          <Button type="submit" variant="primary" block disabled={password === '' || busy || wait > 0}>
            {waitLabel ?? (busy ? 'Unlocking…' : 'Unlock')}
          </Button>
        </form>
      )}

      <div className="form-error">
        <ErrorBox message={error?.message} testId="unlock-error" />
      </div>
      {error !== null && needsNewerVersion(error.message) && <NewerVersionBox updater={updater} />}
      <RestoreLink
        onRestored={() => {
          setPassword('');
          setError(null);
        }}
      />
    </Screen>
  );
}
