import { useFrame } from '../../shell/frame';
import { TextSizeControl } from '../../shell/TextSizeControl';
import { ThemeChoice } from '../../shell/ThemeChoice';
import { SignInSection } from './SignInSection';

/** Content of the "Settings" panel. */
export function SettingsPanel() {
  const frame = useFrame();
  return (
    <div className="settings">
      <section className="settings-section" aria-labelledby="settings-appearance">
        <h3 id="settings-appearance">Appearance</h3>
        <ThemeChoice />
        <TextSizeControl stacked />
      </section>
      <SignInSection />
      <section className="settings-section" aria-labelledby="settings-folder">
        <h3 id="settings-folder">Data folder</h3>
        <p className="mono small">{frame.dataDir ?? '—'}</p>
      </section>
      <section className="settings-section" aria-labelledby="settings-about">
        <h3 id="settings-about">About</h3>
        <div className="button-row">
          <button type="button" className="link-button" onClick={frame.openHelp}>
            Get help
          </button>
          <button type="button" className="link-button" onClick={frame.showWelcome}>
            Show welcome guide
          </button>
        </div>
      </section>
    </div>
  );
}
