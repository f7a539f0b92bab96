import { useState } from 'react';
import { useFrame, type PanelRequest } from '../../frame/frame';
import { TextSizeControl } from './TextSizeControl';
import { ThemeChoice } from './ThemeChoice';
import { AboutSection } from './AboutSection';
import { AutoLockSection } from './AutoLockSection';
import { BackupSection } from './backup/BackupSection';
import { EraseSection } from './EraseSection';
import { PanelMessagesContext, usePanelMessageState, usePanelReads } from './panelState';
import { PasswordSection } from './PasswordSection';
import { PhoneSyncSection } from './phone/PhoneSyncSection';
import { RemovalPanel } from './removal/RemovalPanel';
import { SettingsGroups } from './SettingsNav';
import { SignInSection } from './SignInSection';
import './settings.css';

/**
 * Content of the "Settings" panel: its sections in five groups, with a row at
 * the top that jumps between them. Each section is its own component; a new
 * one slots into its group below. `section` names one to bring into view;
 * `openedBackup` is a backup file the system opened the program with.
 */
export function SettingsPanel({
  section,
  openedBackup,
}: {
  section?: PanelRequest['section'] | undefined;
  openedBackup?: PanelRequest['openedBackup'] | undefined;
}) {
  const frame = useFrame();
  const { reads, put, rereadLastBackup } = usePanelReads();
  const messages = usePanelMessageState();
  const [removalOpen, setRemovalOpen] = useState(false);

  return (
    <PanelMessagesContext.Provider value={messages}>
      <div className="settings">
        <SettingsGroups
          groups={[
            {
              id: 'security',
              label: 'Security',
              content: (
                <>
                  <AutoLockSection minutes={frame.settings.autoLockMinutes} onChanged={frame.autoLockChanged} />
                  <SignInSection />
                  <PasswordSection onChanged={rereadLastBackup} />
                </>
              ),
            },
            {
              id: 'backups',
              label: 'Backups',
              content: (
                <>
                  <BackupSection
                    reads={reads}
                    dataDir={frame.dataDir}
                    rereadLastBackup={rereadLastBackup}
                    setAutoBackupDir={(dir) => put('autoBackupDir', dir)}
                    onRestored={frame.restored}
                    focused={section === 'backup'}
                    openedBackup={openedBackup}
                  />
                  <section className="settings-section" aria-labelledby="settings-folder">
                    <h3 id="settings-folder">Data folder</h3>
                    <p className="mono small" data-testid="data-folder">
                      {frame.dataDir ?? '—'}
                    </p>
                  </section>
                </>
              ),
            },
            { id: 'phone', label: 'Phone', content: <PhoneSyncSection focused={section === 'phone'} /> },
            {
              id: 'appearance',
              label: 'Appearance',
              content: (
                <section className="settings-section" aria-labelledby="settings-appearance">
                  <h3 id="settings-appearance">Appearance</h3>
                  <ThemeChoice />
                  <TextSizeControl stacked />
                </section>
              ),
            },
            {
              id: 'about',
              label: 'About',
              content: (
                <>
                  <AboutSection
                    version={reads.version}
                    rates={reads.rates}
                    onRates={(rates) => put('rates', rates)}
                    openHelp={frame.openHelp}
                    showWelcome={frame.showWelcome}
                  />
                  <EraseSection onOpen={() => setRemovalOpen(true)} />
                </>
              ),
            },
          ]}
        />
      </div>
      {removalOpen && <RemovalPanel onClose={() => setRemovalOpen(false)} onErased={frame.erased} />}
    </PanelMessagesContext.Provider>
  );
}
