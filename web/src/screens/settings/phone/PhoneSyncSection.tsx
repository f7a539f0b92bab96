import { useEffect, useRef } from 'react';
import { syncOutcome, type PairingStep } from '../../../rules/phoneSync';
import { Button, ErrorBox } from '../../../ui';
import { usePhonePairing } from './usePhonePairing';
import './phoneSync.css';

/**
 * "Phone sync": pairs with the companion phone app through a QR code, asks
 * the user to compare the six-digit code on both screens, then runs one sync.
 * `focused` brings the section into view (the palette opens it so).
 */
export function PhoneSyncSection({ focused = false }: { focused?: boolean }) {
  const { state, start, confirm, cancel } = usePhonePairing();
  const heading = useRef<HTMLHeadingElement>(null);

  useEffect(() => {
    if (!focused) return;
    // After the panel's own opening, which focuses its first control.
    const timer = window.setTimeout(() => {
      heading.current?.scrollIntoView({ block: 'start' });
      heading.current?.focus();
    }, 0);
    return () => window.clearTimeout(timer);
  }, [focused]);

  return (
    <section className="settings-section phone-sync" aria-labelledby="settings-phone" data-testid="phone-sync">
      <h3 id="settings-phone" ref={heading} tabIndex={-1}>
        Phone sync
      </h3>
      <Step state={state} start={start} confirm={confirm} cancel={cancel} />
    </section>
  );
}

interface StepProps {
  state: PairingStep;
  start(): void;
  confirm(): void;
  cancel(): void;
}

function Step({ state, start, confirm, cancel }: StepProps) {
  switch (state.step) {
    case 'idle':
    case 'starting':
      return (
        <>
          <p>Bring your records over from the Quillbrook app on your phone, and send it what this computer has.</p>
          <Button variant="primary" onClick={start} disabled={state.step === 'starting'}>
            {state.step === 'starting' ? 'Getting ready…' : 'Pair a phone'}
          </Button>
        </>
      );
    case 'offer':
      return (
        <>
          <p>In the Quillbrook app on your phone, choose to sync with a computer and scan this code.</p>
          <img
            className="phone-qr"
            data-testid="phone-qr"
            alt="QR code for pairing your phone"
            width={264}
            height={264}
            src={`data:image/svg+xml;charset=utf-8,${encodeURIComponent(state.offer.qrSvg)}`}
          />
          <p>Your phone must be on the same network (the same Wi-Fi) as this computer.</p>
          <p className="small mono" data-testid="phone-address">
            Address {state.offer.host}, port {state.offer.port}
          </p>
          <p className="small" role="status">
            Waiting for your phone…
          </p>
          <Button onClick={cancel}>Cancel</Button>
        </>
      );
    case 'noNetwork':
      return (
        <>
          <ErrorBox message="This computer needs to be on a network your phone can reach, such as your home Wi-Fi. Connect it, then try again." />
          <Button onClick={start}>Try again</Button>
        </>
      );
    case 'code':
      return (
        <>
          <p className="phone-code" data-testid="phone-code">
            {state.code}
          </p>
          <p className="phone-question">Does your phone show the same code?</p>
          <div className="phone-actions">
            <Button variant="primary" onClick={confirm}>
              Yes, sync now
            </Button>
            <Button onClick={cancel}>No, cancel</Button>
          </div>
        </>
      );
    case 'syncing':
      return (
        <div className="phone-progress" role="status">
          <progress aria-label="Syncing with your phone" />
          <span>Syncing with your phone… Keep the app open on your phone until this finishes.</span>
        </div>
      );
    case 'done':
      return (
        <>
          <p className="success-text" role="status" data-testid="phone-outcome">
            {syncOutcome(state.counts)}
          </p>
          <Button onClick={start}>Sync again</Button>
        </>
      );
    case 'failed':
      return (
        <>
          <ErrorBox message={state.message} testId="phone-error" />
          <Button onClick={start}>Try again</Button>
        </>
      );
  }
}
