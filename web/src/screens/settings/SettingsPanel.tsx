import { useState } from 'react';
import { useFrame } from '../../shell/frame';
import { TextSizeControl } from '../../shell/TextSizeControl';
import { ThemeChoice } from '../../shell/ThemeChoice';
import { AboutSection } from './AboutSection';
import { AutoLockSection } from './AutoLockSection';
import { BackupSection } from './backup/BackupSection';
import { EraseSection } from './EraseSection';
import { PanelMessagesContext, usePanelMessageState, usePanelReads } from './panelState';
import { PasswordSection } from './PasswordSection';
import { PhoneSyncSection } from './phone/PhoneSyncSection';
import { RemovalPanel } from './removal/RemovalPanel';
import { SignInSection } from './SignInSection';
import './settings.css';

/**
 * Content of the "Settings" panel. Each section is its own component; a new
 * one slots into the list below. `section` names one to bring into view.
 */
export function SettingsPanel({ section }: { section?: 'phone' | undefined }) {
  const frame = useFrame();
  const { reads, put, rereadLastBackup } = usePanelReads();
  const messages = usePanelMessageState();
  const [removalOpen, setRemovalOpen] = useState(false);

  return (
    <PanelMessagesContext.Provider value={messages}>
      <div className="settings">
        <section className="settings-section" aria-labelledby="settings-appearance">
          <h3 id="settings-appearance">Appearance</h3>
          <ThemeChoice />
          <TextSizeControl stacked />
        </section>
        <BackupSection
          reads={reads}
          dataDir={frame.dataDir}
          rereadLastBackup={rereadLastBackup}
          setAutoBackupDir={(dir) => put('autoBackupDir', dir)}
          onRestored={frame.restored}
        />
        <PhoneSyncSection focused={section === 'phone'} />
        <AutoLockSection minutes={frame.settings.autoLockMinutes} onChanged={frame.autoLockChanged} />
        <SignInSection />
        <PasswordSection onChanged={rereadLastBackup} />
        <section className="settings-section" aria-labelledby="settings-folder">
          <h3 id="settings-folder">Data folder</h3>
          <p className="mono small" data-testid="data-folder">
            {frame.dataDir ?? '—'}
          </p>
        </section>
        <AboutSection
          version={reads.version}
          rates={reads.rates}
          onRates={(rates) => put('rates', rates)}
          openHelp={frame.openHelp}
          showWelcome={frame.showWelcome}
        />
        <EraseSection onOpen={() => setRemovalOpen(true)} />
      </div>
      {removalOpen && <RemovalPanel onClose={() => setRemovalOpen(false)} onErased={frame.erased} />}
    </PanelMessagesContext.Provider>
  );
}
