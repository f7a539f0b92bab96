import { useState } from 'react';
import { call, hostCall } from '../../bridge/commands';
import { RATES_PACK_URL, PRIVACY_URL, TERMS_URL } from '../../rules/config';
import { useAlive } from '../../state/hooks';
import { checkRatesPack, ratesLine, type RatesStatus } from '../../rules/ratesCheck';
import { useUpdater, type UpdateState } from '../../state/update';
import { Button } from '../../ui';

export interface AboutSectionProps {
  version: string | null;
  rates: RatesStatus | null;
  onRates(status: RatesStatus): void;
  openHelp(): void;
  showWelcome(): void;
}

function statusText(state: UpdateState): string | null {
  switch (state.name) {
    case 'none':
      return "You're on the latest version.";
    case 'available':
      return `Version ${state.version} is available.`;
    case 'installing':
      return state.percent === null ? 'Downloading…' : `Downloading… ${state.percent}%`;
    case 'error':
      return "Couldn't check for updates. The update server may be unreachable.";
    default:
      return null;
  }
}

/** "About": version, updates of the program and of the pay rates, and links. */
export function AboutSection({ version, rates, onRates, openHelp, showWelcome }: AboutSectionProps) {
  const updater = useUpdater();
  const [ratesMessage, setRatesMessage] = useState<string | null>(null);
  const alive = useAlive();
  const { state } = updater;

  async function checkForUpdates() {
    setRatesMessage(null);
    await updater.check();
    const outcome = await checkRatesPack({
      url: RATES_PACK_URL,
      current: rates,
      fetch: (url, init) => window.fetch(url, init),
      apply: (json, sig) => call('apply_rates_pack', { json, sig }),
      readStatus: () => call('get_rates_status'),
    });
    if (outcome === null || !alive()) return;
    setRatesMessage(outcome.message);
    if (outcome.status !== null) onRates(outcome.status);
  }

  const open = (url: string) => void hostCall('open_url', { url }).catch(() => undefined);
  const status = statusText(state);

  return (
    <section className="settings-section" aria-labelledby="settings-about">
      <h3 id="settings-about">About</h3>
      <p>
        Quillbrook {version ?? '—'}, local-first and encrypted. Your data never leaves this computer. No cloud, no
        accounts, no tracking.
      </p>
      <div className="button-row">
        {state.name === 'available' ? (
          <Button variant="primary" onClick={() => void updater.install()}>
            Download &amp; install {state.version}
          </Button>
        ) : (
          <Button
            disabled={state.name === 'checking' || state.name === 'installing'}
            onClick={() => void checkForUpdates()}
          >
            {state.name === 'checking' ? 'Checking…' : 'Check for updates'}
          </Button>
        )}
        {status !== null && (
          <span role="status" data-testid="update-status">
            {status}
          </span>
        )}
      </div>
      <p className="field-hint">
        Checks only when you press the button. Quillbrook never connects on its own. Installing an update closes and
        reopens the app; your vault stays encrypted and untouched.
      </p>
      {rates !== null && (
        <p data-testid="rates-line">
          {ratesLine(rates)}
          {ratesMessage !== null && (
            <>
              {' '}
              <span className="success-text" role="status" data-testid="rates-message">
                {ratesMessage}
              </span>
            </>
          )}
        </p>
      )}
      <div className="settings-links">
        <button type="button" className="link-button" onClick={openHelp}>
          Get help
        </button>
        <button type="button" className="link-button" onClick={showWelcome}>
          Show welcome guide
        </button>
        <button type="button" className="link-button" title="Opens in your browser" onClick={() => open(PRIVACY_URL)}>
          Privacy ↗
        </button>
        <button type="button" className="link-button" title="Opens in your browser" onClick={() => open(TERMS_URL)}>
          Terms ↗
        </button>
      </div>
    </section>
  );
}
