import { useState } from 'react';
import { hostCall } from '../../bridge/commands';
import { SUPPORT_ADDRESS } from '../../rules/config';
import { useAlive } from '../../state/hooks';
import { useAppVersion } from '../../state/update';
import { Button, Dialog } from '../../ui';

/** The mail the "Email support" button starts: headings to fill in, and what the program is. */
export function supportMailUrl(version: string | null, userAgent: string): string {
  const shown = version ?? '—';
  const subject = `Quillbrook help (v${shown})`;
  const body = ['What happened:', '', '', 'What I expected:', '', '', '--', `Quillbrook ${shown} · ${userAgent}`].join('\n');
  return `mailto:${SUPPORT_ADDRESS}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}

export function HelpDialog({ onClose }: { onClose: () => void }) {
  const version = useAppVersion();
  const alive = useAlive();
  const [mailFailed, setMailFailed] = useState(false);

  async function email() {
    try {
      await hostCall('open_url', { url: supportMailUrl(version, navigator.userAgent) });
    } catch {
      if (alive()) setMailFailed(true);
    }
  }

  return (
    <Dialog
      title="Get help"
      onClose={onClose}
      testId="help-dialog"
      actions={
        <Button variant="secondary" onClick={onClose}>
          Close
        </Button>
      }
    >
      <p>Stuck, found a bug, or something looks wrong? Email me directly. A real person reads these.</p>
      <p>
        <Button variant="primary" onClick={() => void email()}>
          Email support
        </Button>
      </p>
      {mailFailed && (
        <div className="help-fallback">
          <p role="alert">Couldn't open your email app. Write to the address below instead.</p>
          <label className="field">
            <span className="field-label">Or write to:</span>
            <input className="input mono" readOnly value={SUPPORT_ADDRESS} onFocus={(event) => event.target.select()} />
          </label>
        </div>
      )}
      <h3 className="help-list-heading">Helpful to include (nothing is ever sent automatically):</h3>
      <ul className="help-list">
        <li>What you were trying to do</li>
        <li>What happened instead, and the exact words of any message on screen</li>
        <li>Your Quillbrook version ({version ?? '—'})</li>
      </ul>
      <p className="muted">
        Your vault and its contents never leave this computer. A support email contains only what you choose to write.
      </p>
    </Dialog>
  );
}
