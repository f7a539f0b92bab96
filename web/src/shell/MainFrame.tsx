import { useCallback, useEffect, useLayoutEffect, useMemo, useState } from 'react';
import { UnsavedRegistry, type DraftPlace, type KeptDraft } from '../state/unsaved';
import { useLeave } from '../state/useUnsaved';
import { toCommandError } from '../bridge/bridge';
import { chosenPaths, hostCall } from '../bridge/commands';
import { createDataClient, DataProvider, useRecordsChanged } from '../state/data';
import { queueTextExtraction } from '../state/extractionQueue';
import { useAlive, useTransientMessage } from '../state/hooks';
import { isMac } from '../rules/platform';
import type { Settings } from '../bridge/vault';
import { Dashboard } from '../screens/dashboard/Dashboard';
import { DocumentDrawer } from '../screens/documents/DocumentDrawer';
import { ImportDialog } from '../screens/documents/import/ImportDialog';
import { ExportDialog } from '../screens/export/ExportDialog';
import { Button, NoticeStrip, Toast } from '../ui';
import { DropOverlay } from './DropOverlay';
import { FrameContext, type Frame, type PanelRequest } from '../frame/frame';
import { FrameHeader } from './FrameHeader';
import { FramePanels } from './FramePanels';
import { useDocumentCount, useJournalThisMonth, useReminders } from './frameReads';
import { HelpDialog } from '../screens/help/HelpDialog';
import { useIdleLock } from './idle';
import { useOpenFilesQueue } from '../state/openFiles';
import { UndoNotice, useUndoOffer } from './UndoNotice';
import { CommandPalette } from './palette/CommandPalette';
import type { PaletteAction } from './palette/actions';
import { usePaletteShortcut } from './palette/usePaletteShortcut';
import { ReminderStrip } from './ReminderStrip';
import { useMenuEvents } from './useMenuEvents';
import { useWelcome } from './useWelcome';
import { WelcomeGuide } from './WelcomeGuide';
import { DraftNotices } from './DraftNotices';
import { LockAnywayDialog, UnsavedProvider, type DraftsLost } from './UnsavedProvider';

/** How long a notice stays in the yellow strip. */
const NOTICE_MS = 3500;

export interface MainFrameProps {
  dataDir: string | null;
  settings: Settings;
  /** A new object with every unlock (the phase itself): work that must happen once per unlock is keyed on it. */
  session: object;
  /** Locks; the drafts given are kept encrypted in the vault first. */
  onLock: (drafts: readonly KeptDraft[]) => void;
  /** The last auto-lock could not keep what was typed. */
  draftsLost: DraftsLost | null;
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
  const [registry] = useState(() => new UnsavedRegistry());
  const [refresh, setRefresh] = useState(0);
  const [reopen, setReopen] = useState<DraftPlace[]>([]);
  const counted = useCallback(() => setRefresh((value) => value + 1), []);
  const openPlace = useCallback((place: DraftPlace) => setReopen((list) => [...list, place]), []);
  useEffect(() => () => client.clear(), [client]);
  return (
    <DataProvider client={client} onChanged={counted}>
      <UnsavedProvider registry={registry} openPlace={openPlace} draftsLost={props.draftsLost}>
        <FrameBody {...props} refresh={refresh} registry={registry} reopen={reopen} onReopened={() => setReopen([])} />
      </UnsavedProvider>
    </DataProvider>
  );
}

interface FrameBodyProps extends MainFrameProps {
  refresh: number;
  registry: UnsavedRegistry;
  /** Places of drafts to continue after unlock: panels and drawers to open. */
  reopen: DraftPlace[];
  onReopened: () => void;
}

/** The open layer of a kind, for asking about the forms inside it before it goes. */
const layer = (name: string) => document.querySelector(`[data-layer="${name}"]`);

function FrameBody({ dataDir, settings, session, onLock, onErased, onRestored, refresh, registry, reopen, onReopened }: FrameBodyProps) {
  const changed = useRecordsChanged();
  const [autoLockMinutes, setAutoLockMinutes] = useState(settings.autoLockMinutes);
  const [panel, setPanelNow] = useState<PanelRequest | null>(null);
  const [askLock, setAskLock] = useState<string[] | null>(null);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [drawer, setDrawerNow] = useState<number | null>(null);
  const [exportKind, setExportKind] = useState<'export' | 'handoff' | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const [remindersDismissed, setRemindersDismissed] = useState(false);
  const [notice, notify] = useTransientMessage(NOTICE_MS);
  const [undoOffer, offerUndo, endUndo] = useUndoOffer();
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

  const leave = useLeave();
  // Replacing or closing a panel or the drawer asks first about the changes inside it.
  const setPanel = useCallback(
    (request: PanelRequest | null) => leave(layer('panel'), () => setPanelNow(request)),
    [leave],
  );
  const setDrawer = useCallback(
    (id: number | null) => {
      if (id !== drawer) leave(layer('drawer'), () => setDrawerNow(id));
    },
    [leave, drawer],
  );

  // By hand: asked first when forms hold changes; what they hold is kept for after unlock.
  const lockByHand = useCallback(() => {
    const labels = registry.within(null).map((form) => form.label);
    if (labels.length === 0) onLock([]);
    else setAskLock(labels);
  }, [registry, onLock]);
  // The auto-lock never waits for an answer: it keeps what is typed and locks.
  const idle = useIdleLock(autoLockMinutes, () => onLock(registry.drafts()));
  useMenuEvents(lockByHand, () => setPanel({ name: 'settings' }));
  const imports = useOpenFilesQueue(
    session,
    useCallback((path: string) => setPanel({ name: 'settings', section: 'backup', openedBackup: { path } }), [setPanel]),
  );

  // After unlock the eyes go to the top of the vault: the focus starts in the document search.
  useEffect(() => {
    const search = document.querySelector<HTMLElement>('[data-testid="header-search"]');
    (search ?? document.getElementById('main-content'))?.focus();
  }, []);

  useEffect(() => {
    if (reopen.length === 0) return;
    for (const place of reopen) {
      if (place.panel !== undefined) setPanelNow({ name: place.panel });
      if (place.document !== undefined) setDrawerNow(place.document);
    }
    onReopened();
  }, [reopen, onReopened]);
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
      offerUndo,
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
      lock: lockByHand,
      erased: onErased,
      restored: onRestored,
    }),
    // prettier-ignore
    [dataDir, settings, autoLockMinutes, refresh, changed, notify, offerUndo, runImportPicker, queueImports,
      reopenWelcome, lockByHand, onErased, onRestored, setPanel, setDrawer],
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
        return lockByHand();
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
          onLock={lockByHand}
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
              <>
                <DraftNotices />
                {!remindersDismissed && reminders.length > 0 && (
                  <ReminderStrip
                    labels={reminders}
                    onOpen={() => setPanel({ name: 'appointments' })}
                    onDismiss={() => setRemindersDismissed(true)}
                  />
                )}
              </>
            }
          />
        </main>

        <FramePanels panel={panel} onClose={() => setPanelNow(null)} />
        {drawer !== null && <DocumentDrawer key={drawer} id={drawer} onClose={() => setDrawerNow(null)} />}
        {exportKind !== null && <ExportDialog kind={exportKind} onClose={() => setExportKind(null)} />}
        {helpOpen && <HelpDialog onClose={() => setHelpOpen(false)} />}
        <ImportDialog queue={imports.queue} onImported={(document) => void queueTextExtraction(document.id)} onNext={imports.next} onClose={imports.clear} />
        <DropOverlay />
        {undoOffer !== null && (
          <UndoNotice
            offer={undoOffer}
            onDone={endUndo}
            onFailed={(message) => {
              endUndo();
              notify(message);
            }}
          />
        )}
        {idle.warning && (
          <Toast
            tone="warning"
            testId="lock-warning"
            actions={
              <Button variant="primary" onClick={idle.keepWorking}>
                Keep working
              </Button>
            }
          >
            Quillbrook will lock soon to keep your vault safe. Anything you are writing is kept for when you unlock.
          </Toast>
        )}
        {askLock !== null && (
          <LockAnywayDialog
            labels={askLock}
            onKeep={() => setAskLock(null)}
            onLock={() => {
              setAskLock(null);
              onLock(registry.drafts());
            }}
          />
        )}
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
