import { useCallback, useEffect, useLayoutEffect, useMemo, useState } from 'react';
import { toCommandError } from '../lib/bridge';
import { chosenPaths, hostCall } from '../lib/commands';
import { createDataClient, DataProvider, useRecordsChanged } from '../lib/data';
import { queueTextExtraction } from '../lib/extractionQueue';
import { useAlive, useTransientMessage } from '../lib/hooks';
import { isMac } from '../lib/platform';
import type { Settings } from '../lib/vault';
import { Dashboard } from '../screens/dashboard/Dashboard';
import { DocumentDrawer } from '../screens/documents/DocumentDrawer';
import { ImportDialog } from '../screens/documents/import/ImportDialog';
import { ExportDialog } from '../screens/export/ExportDialog';
import { NoticeStrip } from '../ui';
import { DropOverlay } from './DropOverlay';
import { FrameContext, type Frame, type PanelRequest } from './frame';
import { FrameHeader } from './FrameHeader';
import { FramePanels } from './FramePanels';
import { useDocumentCount, useJournalThisMonth, useReminders } from './frameReads';
import { HelpDialog } from './HelpDialog';
import { useIdleLock } from './idle';
import { useOpenFilesQueue } from './openFiles';
import { CommandPalette } from './palette/CommandPalette';
import type { PaletteAction } from './palette/actions';
import { usePaletteShortcut } from './palette/usePaletteShortcut';
import { ReminderStrip } from './ReminderStrip';
import { useMenuEvents } from './useMenuEvents';
import { useWelcome } from './useWelcome';
import { WelcomeGuide } from './WelcomeGuide';

/** How long a notice stays in the yellow strip. */
const NOTICE_MS = 3500;

export interface MainFrameProps {
  dataDir: string | null;
  settings: Settings;
  /** A new object with every unlock (the phase itself): work that must happen once per unlock is keyed on it. */
  session: object;
  onLock: () => void;
  onErased: () => void;
  onRestored: () => void;
}

/**
 * The data cache lives as long as the frame: locking unmounts it and so drops
 * every record read. Each announced change also counts up `refresh`, for
 * effects that read outside the cache.
 */
export function MainFrame(props: MainFrameProps) {
  const [client] = useState(createDataClient);
  const [refresh, setRefresh] = useState(0);
  const counted = useCallback(() => setRefresh((value) => value + 1), []);
  useEffect(() => () => client.clear(), [client]);
  return (
    <DataProvider client={client} onChanged={counted}>
      <FrameBody {...props} refresh={refresh} />
    </DataProvider>
  );
}

function FrameBody({ dataDir, settings, session, onLock, onErased, onRestored, refresh }: MainFrameProps & { refresh: number }) {
  const changed = useRecordsChanged();
  const [autoLockMinutes, setAutoLockMinutes] = useState(settings.autoLockMinutes);
  const [panel, setPanel] = useState<PanelRequest | null>(null);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [drawer, setDrawer] = useState<number | null>(null);
  const [exportKind, setExportKind] = useState<'export' | 'handoff' | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const [remindersDismissed, setRemindersDismissed] = useState(false);
  const [notice, notify] = useTransientMessage(NOTICE_MS);
  const imports = useOpenFilesQueue(
    session,
    useCallback((path: string) => setPanel({ name: 'settings', section: 'backup', openedBackup: { path } }), []),
  );
  const reminders = useReminders();
  const journalThisMonth = useJournalThisMonth();
  const welcome = useWelcome(dataDir, useDocumentCount());
  const alive = useAlive();
  const mac = useMemo(() => isMac(), []);

  // The setup and unlock screens may have been scrolled to reach their
  // button; the frame always opens with its header and first lines in view.
  useLayoutEffect(() => {
    window.scrollTo(0, 0);
  }, []);

  useIdleLock(autoLockMinutes, onLock);
  useMenuEvents(onLock, () => setPanel({ name: 'settings' }));
  usePaletteShortcut(
    mac,
    useCallback(() => setPaletteOpen((open) => !open), []),
  );

  const { add: queueImports } = imports;
  const runImportPicker = useCallback(async () => {
    try {
      const answer = await hostCall('dialog_open', { title: 'Import documents', multiple: true, directory: false });
      if (alive()) queueImports(chosenPaths(answer));
    } catch (reason) {
      if (alive()) notify(toCommandError(reason).message);
    }
  }, [alive, notify, queueImports]);

  const { reopen: reopenWelcome } = welcome;
  // One object per real change, so screens may depend on it in effects.
  const frame: Frame = useMemo(
    () => ({
      dataDir,
      settings: { ...settings, autoLockMinutes },
      refresh,
      changed,
      notify: (message) => notify(message),
      openPanel: (request) => setPanel(request),
      closePanel: () => setPanel(null),
      openDocument: (id) => setDrawer(id),
      importFiles: () => void runImportPicker(),
      queueImports,
      openExport: (kind) => setExportKind(kind),
      openHelp: () => setHelpOpen(true),
      showWelcome: () => {
        setPanel(null);
        reopenWelcome();
      },
      autoLockChanged: (minutes) => setAutoLockMinutes(minutes),
      lock: onLock,
      erased: onErased,
      restored: onRestored,
    }),
    // prettier-ignore
    [dataDir, settings, autoLockMinutes, refresh, changed, notify, runImportPicker, queueImports,
      reopenWelcome, onLock, onErased, onRestored],
  );

  function runAction(action: PaletteAction) {
    switch (action.id) {
      case 'import':
        return void runImportPicker();
      case 'export':
      case 'handoff':
        return setExportKind(action.id);
      case 'journal':
      case 'appointments':
      case 'conditions':
      case 'settings':
        return setPanel({ name: action.id });
      case 'phone':
        return setPanel({ name: 'settings', section: 'phone' });
      case 'lock':
        return onLock();
    }
  }

  return (
    <FrameContext.Provider value={frame}>
      <div className="frame" data-testid="phase-unlocked">
        <a className="skip-link" href="#main-content">
          Skip to content
        </a>
        <FrameHeader
          journalThisMonth={journalThisMonth}
          onImport={() => void runImportPicker()}
          onExport={() => setExportKind('export')}
          onPanel={(name) => setPanel({ name })}
          onLock={onLock}
        />
        {notice !== null && (
          <div className="frame-notice">
            <NoticeStrip message={notice} />
          </div>
        )}
        <main id="main-content" className="frame-main" tabIndex={-1}>
          {welcome.shown && <WelcomeGuide onClose={welcome.close} />}
          <Dashboard
            leading={
              !remindersDismissed &&
              reminders.length > 0 && (
                <ReminderStrip
                  labels={reminders}
                  onOpen={() => setPanel({ name: 'appointments' })}
                  onDismiss={() => setRemindersDismissed(true)}
                />
              )
            }
          />
        </main>

        <FramePanels panel={panel} onClose={() => setPanel(null)} />
        {drawer !== null && <DocumentDrawer id={drawer} onClose={() => setDrawer(null)} />}
        {exportKind !== null && <ExportDialog kind={exportKind} onClose={() => setExportKind(null)} />}
        {helpOpen && <HelpDialog onClose={() => setHelpOpen(false)} />}
        <ImportDialog queue={imports.queue} onImported={(document) => void queueTextExtraction(document.id)} onNext={imports.next} onClose={imports.clear} />
        <DropOverlay />
        {paletteOpen && (
          <CommandPalette
            onClose={() => setPaletteOpen(false)}
            onAction={runAction}
            onDocument={(document) => setDrawer(document.id)}
          />
        )}
      </div>
    </FrameContext.Provider>
  );
}
