import { useEffect, useState } from 'react';
import { toCommandError } from '../../../bridge/bridge';
import { call } from '../../../bridge/commands';
import { useAlive } from '../../../state/hooks';
import { savedExportPaths, toggleTick, type EraseReport, type RemovableItem, type RemovalMode } from '../../../rules/removal';
import { Button, ErrorBox, SidePanel } from '../../../ui';
import { EraseChoice } from './EraseChoice';
import { RemovableList } from './RemovableList';
import { RemovalReport } from './RemovalReport';
import './removal.css';

export interface RemovalPanelProps {
  /** Closes this panel; Settings stays open underneath. */
  onClose(): void;
  /** Everything is gone: the application returns to first-run setup. */
  onErased(): void;
}

const ignore = () => undefined;

function clearLocalStorage() {
  try {
    window.localStorage.clear();
  } catch {
    // Storage refused: the back end still erases the vault.
  }
}

/** "Erase or remove Quillbrook": what is stored where, and the typed confirmation that erases it. */
export function RemovalPanel({ onClose, onErased }: RemovalPanelProps) {
  const [items, setItems] = useState<RemovableItem[] | null>(null);
  const [ticked, setTicked] = useState<string[]>([]);
  const [mode, setMode] = useState<RemovalMode | null>(null);
  const [typed, setTyped] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [report, setReport] = useState<EraseReport | null>(null);
  const alive = useAlive();

  useEffect(() => {
    void call('list_removable_items', { exportPaths: savedExportPaths(window.localStorage) }).then(
      (list) => alive() && setItems(list),
      (reason) => alive() && setError(toCommandError(reason).message),
    );
  }, [alive]);

  async function erase() {
    setBusy(true);
    setError(null);
    // Before anything on disk: even a failed erase leaves no per-vault traces in the page.
    clearLocalStorage();
    try {
      const result = await call('erase_everything', { alsoDelete: ticked, uninstall: mode === 'remove' });
      if (alive()) setReport(result);
      // The panel went away mid-erase (another surface took its place): the
      // report is lost, but the vault is gone all the same and must not stay on screen.
      else if (!result.uninstallerStarted) onErased();
    } catch (reason) {
      if (alive()) {
        setError(toCommandError(reason).message);
        setBusy(false);
      }
    }
  }

  if (report !== null) {
    const finish = () => {
      onClose();
      if (!report.uninstallerStarted) onErased();
    };
    return (
      <SidePanel title="Done" wide onClose={finish} testId="removal-report">
        <RemovalReport report={report} onClose={finish} />
      </SidePanel>
    );
  }

  return (
    // While erasing, the panel stays: closing it would drop the report and leave the erased vault showing.
    <SidePanel title="Erase or remove Quillbrook" wide onClose={busy ? ignore : onClose} testId="removal-panel">
      <ErrorBox message={error} testId="removal-error" />
      {items === null && error === null && <p role="status">Looking at what is on this computer...</p>}
      {items !== null && (
        <>
          <RemovableList
            items={items}
            ticked={ticked}
            disabled={busy}
            onTick={(id) => setTicked((list) => toggleTick(list, id))}
          />
          <div className="settings-box">
            <p>Want to keep a copy first? A backup file holds everything and can be restored later on any computer.</p>
            <Button disabled={busy} onClick={onClose}>
              Make a backup first
            </Button>
          </div>
          <EraseChoice mode={mode} onMode={setMode} typed={typed} onTyped={setTyped} busy={busy} onErase={() => void erase()} />
        </>
      )}
    </SidePanel>
  );
}
