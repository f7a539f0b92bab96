import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { call, hostCall, onEvent, toCommandError } from '../lib/bridge';
import { firstOfMonthKey } from '../lib/dates';
import { documentCount } from '../lib/documents';
import { createDataClient, DataProvider, useRecordsChanged } from '../lib/data';
import { useAlive, useTransientMessage } from '../lib/hooks';
import { isMac } from '../lib/platform';
import { STORAGE_KEYS, perVaultFlag, readSetting, setPerVaultFlag } from '../lib/preferences';
import type { Appointment, Deadline, SymptomEntry } from '../lib/records';
import { reminderLabels } from '../lib/reminders';
import type { Settings } from '../lib/vault';
import { AppointmentsPanel } from '../screens/appointments/AppointmentsPanel';
import { ConditionsPanel } from '../screens/conditions/ConditionsPanel';
import { Dashboard } from '../screens/dashboard/Dashboard';
import { DocumentDrawer } from '../screens/documents/DocumentDrawer';
import { HeaderSearch } from '../screens/documents/HeaderSearch';
import { ExportDialog } from '../screens/export/ExportDialog';
import { JournalPanel } from '../screens/journal/JournalPanel';
import { SettingsPanel } from '../screens/settings/SettingsPanel';
import { Button, NoticeStrip, SidePanel } from '../ui';
import { FrameContext, type Frame, type PanelRequest } from './frame';
import { HelpDialog } from './HelpDialog';
import { GearIcon, LockIcon } from './icons';
import { useIdleLock } from './idle';
import { CommandPalette } from './palette/CommandPalette';
import { isPaletteShortcut, type PaletteAction } from './palette/actions';
import { ReminderStrip } from './ReminderStrip';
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

/** Files handed to the program before the vault opened, fetched once per unlock. */
const pendingOpenFiles = new WeakMap<object, Promise<string[]>>();

function takePendingOpenFiles(): Promise<string[]> {
  return call<unknown>('take_pending_open_files').then(
    (paths) => (Array.isArray(paths) ? paths.filter((path): path is string => typeof path === 'string') : []),
    () => [],
  );
}

function pathsOf(answer: unknown): string[] {
  if (typeof answer === 'string') return [answer];
  return Array.isArray(answer) ? answer.filter((path): path is string => typeof path === 'string') : [];
}

/** Reads whose failure only hides what they feed. */
function quietly<T>(read: Promise<T>, fallback: T): Promise<T> {
  return read.catch(() => fallback);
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

function FrameBody({
  dataDir,
  settings,
  session,
  onLock,
  onErased,
  onRestored,
  refresh,
}: MainFrameProps & { refresh: number }) {
  const changed = useRecordsChanged();
  const [autoLockMinutes, setAutoLockMinutes] = useState(settings.autoLockMinutes);
  const [panel, setPanel] = useState<PanelRequest | null>(null);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [drawer, setDrawer] = useState<number | null>(null);
  const [exportKind, setExportKind] = useState<'export' | 'handoff' | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const [notice, notify] = useTransientMessage(NOTICE_MS);
  const [imports, setImports] = useState<string[]>([]);
  const [journalThisMonth, setJournalThisMonth] = useState(0);
  const [reminders, setReminders] = useState<string[]>([]);
  const [remindersDismissed, setRemindersDismissed] = useState(false);
  const [documents, setDocuments] = useState<number | null>(null);
  const [welcomeClosed, setWelcomeClosed] = useState(() =>
    perVaultFlag(window.localStorage, STORAGE_KEYS.welcomeDismissed, dataDir),
  );
  const [welcomeReopened, setWelcomeReopened] = useState(false);
  const alive = useAlive();
  const mac = useMemo(() => isMac(), []);

  useIdleLock(autoLockMinutes, onLock);

  const queueImports = useCallback((paths: readonly string[]) => {
    if (paths.length === 0) return;
    setImports((queue) => [...queue, ...paths.filter((path, index) => !queue.includes(path) && paths.indexOf(path) === index)]);
  }, []);

  // Files opened with the program: those waiting from before the unlock, then any sent while open.
  useEffect(() => {
    let current = true;
    void (pendingOpenFiles.get(session) ?? pendingOpenFiles.set(session, takePendingOpenFiles()).get(session)!).then(
      (paths) => current && queueImports(paths),
    );
    const stop = onEvent('open://files', () => {
      void takePendingOpenFiles().then((paths) => current && queueImports(paths));
    });
    return () => {
      current = false;
      stop();
    };
  }, [session, queueImports]);

  // The macOS menu; these events never come elsewhere.
  const lockRef = useRef(onLock);
  lockRef.current = onLock;
  useEffect(() => {
    const stopLock = onEvent('menu://lock', () => lockRef.current());
    const stopSettings = onEvent('menu://settings', () => setPanel({ name: 'settings' }));
    return () => {
      stopLock();
      stopSettings();
    };
  }, []);

  // Badge, reminders and the welcome guide follow every change.
  useEffect(() => {
    void quietly(call<SymptomEntry[]>('list_symptom_entries', { filter: { from: firstOfMonthKey() } }), []).then(
      (entries) => alive() && setJournalThisMonth(Array.isArray(entries) ? entries.length : 0),
    );
    void Promise.all([
      quietly(call<Appointment[]>('list_appointments', { upcoming: true }), []),
      quietly(call<Deadline[]>('list_deadlines'), []),
    ]).then(([appointments, deadlines]) => {
      if (!alive()) return;
      const labels = reminderLabels(
        Array.isArray(appointments) ? appointments : [],
        Array.isArray(deadlines) ? deadlines : [],
        new Date(),
      );
      setReminders(labels);
      if (mac && readSetting(window.localStorage, STORAGE_KEYS.dockBadge) === '1') {
        void quietly(call('set_dock_badge', { count: labels.length }), null);
      }
    });
    void quietly(documentCount(), null).then((count) => alive() && setDocuments(typeof count === 'number' ? count : null));
  }, [refresh, alive, mac]);

  const runImportPicker = useCallback(async () => {
    try {
      const answer = await hostCall('dialog_open', { title: 'Import documents', multiple: true, directory: false });
      if (alive()) queueImports(pathsOf(answer));
    } catch (reason) {
      if (alive()) notify(toCommandError(reason).message);
    }
  }, [alive, notify, queueImports]);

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
      pendingImports: imports,
      takeImports: () => {
        const taken = imports;
        setImports([]);
        return taken;
      },
      openExport: (kind) => setExportKind(kind),
      openHelp: () => setHelpOpen(true),
      showWelcome: () => {
        setPanel(null);
        setWelcomeReopened(true);
      },
      autoLockChanged: (minutes) => setAutoLockMinutes(minutes),
      lock: onLock,
      erased: onErased,
      restored: onRestored,
    }),
    [dataDir, settings, autoLockMinutes, refresh, changed, notify, runImportPicker, queueImports, imports, onLock, onErased, onRestored],
  );

  // Ctrl+K (Cmd+K on a Mac) opens and closes the palette from anywhere.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isPaletteShortcut(event, mac)) return;
      event.preventDefault();
      setPaletteOpen((open) => !open);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [mac]);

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
      case 'lock':
        return onLock();
    }
  }

  function closeWelcome() {
    setPerVaultFlag(window.localStorage, STORAGE_KEYS.welcomeDismissed, dataDir);
    setWelcomeClosed(true);
    setWelcomeReopened(false);
  }

  const welcomeShown = welcomeReopened || (documents === 0 && !welcomeClosed);

  return (
    <FrameContext.Provider value={frame}>
      <div className="frame" data-testid="phase-unlocked">
        <a className="skip-link" href="#main-content">
          Skip to content
        </a>
        <header className="frame-header">
          <div className="brand">
            Quillbrook
          </div>
          <div className="header-search-slot">
            <HeaderSearch onOpenPalette={() => setPaletteOpen(true)} />
          </div>
          <nav className="header-actions" aria-label="Main">
            <Button title="Add documents to your vault (or drag files anywhere into this window)" onClick={() => void runImportPicker()}>
              Import files
            </Button>
            <Button
              title="Bundle copies of your documents and summaries into one folder, or build a VSO handoff packet"
              onClick={() => setExportKind('export')}
            >
              Export files
            </Button>
            <Button
              title="Ratings, pay, BAH, and your documents/journal/appointments by claimed condition"
              onClick={() => setPanel({ name: 'conditions' })}
            >
              Benefits &amp; conditions
            </Button>
            <Button title="Symptom journal" onClick={() => setPanel({ name: 'journal' })}>
              Symptom Journal
              {journalThisMonth > 0 && (
                <span className="badge" data-testid="journal-badge">
                  <span className="visually-hidden">, entries this month: </span>
                  {journalThisMonth}
                </span>
              )}
            </Button>
            <Button title="Settings" onClick={() => setPanel({ name: 'settings' })}>
              <GearIcon />
              <span className="header-button-word">Settings</span>
            </Button>
            <Button title="Lock vault" onClick={onLock}>
              <LockIcon />
              Lock
            </Button>
          </nav>
        </header>
        {notice !== null && (
          <div className="frame-notice">
            <NoticeStrip message={notice} />
          </div>
        )}
        <main id="main-content" className="frame-main" tabIndex={-1}>
          {welcomeShown && <WelcomeGuide onClose={closeWelcome} />}
          {!remindersDismissed && reminders.length > 0 && (
            <ReminderStrip
              labels={reminders}
              onOpen={() => setPanel({ name: 'appointments' })}
              onDismiss={() => setRemindersDismissed(true)}
            />
          )}
          <Dashboard />
        </main>

        {panel?.name === 'conditions' && (
          <SidePanel title="Benefits & conditions" wide onClose={() => setPanel(null)} testId="panel-conditions">
            <ConditionsPanel />
          </SidePanel>
        )}
        {panel?.name === 'journal' && (
          <SidePanel title="Symptom Journal" wide onClose={() => setPanel(null)} testId="panel-journal">
            <JournalPanel />
          </SidePanel>
        )}
        {panel?.name === 'appointments' && (
          <SidePanel title="Appointments" wide onClose={() => setPanel(null)} testId="panel-appointments">
            <AppointmentsPanel startNew={panel.newAppointment === true} />
          </SidePanel>
        )}
        {panel?.name === 'settings' && (
          <SidePanel title="Settings" onClose={() => setPanel(null)} testId="panel-settings">
            <SettingsPanel />
          </SidePanel>
        )}
        {drawer !== null && <DocumentDrawer id={drawer} onClose={() => setDrawer(null)} />}
        {exportKind !== null && <ExportDialog kind={exportKind} onClose={() => setExportKind(null)} />}
        {helpOpen && <HelpDialog onClose={() => setHelpOpen(false)} />}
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
