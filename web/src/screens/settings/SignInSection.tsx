import { useEffect, useRef, useState, type FormEvent } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { useAlive } from '../../state/hooks';
import { SYSTEM_WORDS } from '../../rules/platform';
import { rememberStatus, rememberTouchId, setRememberSignin } from '../../bridge/vault';
import { Button, Checkbox, Dialog, ErrorBox, PasswordField } from '../../ui';
import { usePanelMessages } from './panelState';

const { account, store } = SYSTEM_WORDS;

/**
 * "Sign-in on this device": skip sign-in on or off. This build offers no
 * biometric confirmation (biometry_available answers null), so only the
 * skip form is shown.
 */
export function SignInSection() {
  const [remembered, setRemembered] = useState<boolean | null>(null);
  // Turning the password back on reports a failure in the panel's shared error box.
  const messages = usePanelMessages();
  const [confirming, setConfirming] = useState(false);
  const [busy, setBusy] = useState(false);
  const alive = useAlive();

  useEffect(() => {
    void rememberStatus()
      .then((on) => alive() && setRemembered(on))
      .catch(() => undefined);
  }, [alive]);

  async function turnOff() {
    setBusy(true);
    messages.showError(null);
    try {
      await setRememberSignin('', false);
      if (alive()) setRemembered(false);
    } catch (reason) {
      if (alive()) messages.showError(toCommandError(reason).message);
    } finally {
      if (alive()) setBusy(false);
    }
  }

  return (
    <section className="settings-section" aria-labelledby="settings-signin">
      <h3 id="settings-signin">Sign-in on this device</h3>
      <p>
        By default Quillbrook asks for your master password every time it opens. You can skip that on this computer: it
        will open automatically as long as you're signed into this {account}.
      </p>
      {remembered === true && (
        <div className="button-row">
          <span className="success-text" data-testid="signin-skipped">
            ✓ Sign-in is skipped on this device
          </span>
          <button
            type="button"
            className="link-button danger-link"
            disabled={busy}
            onClick={() => void turnOff()}
          >
            Turn back on the password
          </button>
        </div>
      )}
      {remembered === false && <Button onClick={() => setConfirming(true)}>Skip sign-in on this device…</Button>}
      <p className="field-hint">
        Anyone who can use this {account} will be able to open your vault without the master password. The saved sign-in
        stays on this computer, is protected by {store}, and is never included in a backup.
      </p>
      {confirming && (
        <SkipSignInDialog
          onClose={() => setConfirming(false)}
          onSaved={() => {
            setRemembered(true);
            setConfirming(false);
          }}
          onFailed={() =>
            void rememberStatus()
              .then((on) => alive() && setRemembered(on))
              .catch(() => undefined)
          }
        />
      )}
    </section>
  );
}

function SkipSignInDialog({
  onClose,
  onSaved,
  onFailed,
}: {
  onClose: () => void;
  onSaved: () => void;
  onFailed: () => void;
}) {
  const [understood, setUnderstood] = useState(false);
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const passwordInput = useRef<HTMLInputElement>(null);
  const alive = useAlive();
  const ready = understood && password !== '' && !busy;

  async function confirm(event?: FormEvent) {
    event?.preventDefault();
    if (!ready) return;
    setBusy(true);
    setError(null);
    try {
      await setRememberSignin(password, true);
      await rememberTouchId().catch(() => false);
      if (alive()) onSaved();
    } catch (reason) {
      if (!alive()) return;
      setError(toCommandError(reason).message);
      onFailed();
    } finally {
      if (alive()) setBusy(false);
    }
  }

  return (
    <Dialog
      title="Skip sign-in on this device?"
      onClose={busy ? undefined : onClose}
      initialFocus={passwordInput}
      testId="skip-signin-dialog"
      actions={
        <>
          <Button onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button variant="primary" disabled={!ready} onClick={() => void confirm()}>
            {busy ? 'Saving…' : 'Skip sign-in on this device'}
          </Button>
        </>
      }
    >
      <form onSubmit={(event) => void confirm(event)} noValidate>
        <p>
          Quillbrook will open on this computer without asking for your master password, as long as you're signed into
          this {account}.
        </p>
        <div className="notice-box">
          <p>
            Anyone who can use this {account} will be able to open your vault and read your documents. Only turn this on
            if you trust everyone who can sign into this computer as you.
          </p>
        </div>
        <Checkbox checked={understood} onChange={setUnderstood}>
          I understand my vault will open without the master password on this device
        </Checkbox>
        <PasswordField
          label="Master password"
          placeholder="Confirm your master password"
          inputRef={passwordInput}
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />
        <ErrorBox message={error} testId="skip-signin-error" />
      </form>
    </Dialog>
  );
}
