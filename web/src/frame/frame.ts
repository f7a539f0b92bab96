// The contract between the main frame and the screens inside it: what a
// screen may ask of the frame. It lives apart from the shell, which provides
// it, so that screens depend on this contract and never on the shell itself.
import { createContext, useContext } from 'react';
import type { Settings } from '../bridge/vault';

export type PanelName = 'conditions' | 'journal' | 'appointments' | 'settings';

export interface PanelRequest {
  name: PanelName;
  /** Appointments only: open straight into a new appointment. */
  newAppointment?: boolean;
  /** Settings only: the section to bring into view. */
  section?: 'phone' | 'backup';
  /** Settings only: a backup file the system opened the program with, offered for checking or restoring. */
  openedBackup?: { path: string };
}

/** What the main frame offers every screen inside it. */
export interface Frame {
  /** The vault directory, for per-vault settings; null when unknown. */
  dataDir: string | null;
  settings: Settings;
  /** Grows by one after every change; for effects that read outside useCommand (which reloads by itself). */
  refresh: number;
  /** Records changed: every card, the badge and the reminders reload. The same function as useRecordsChanged() of state/data. */
  changed(): void;
  /** A short message in the yellow strip under the header, for 3.5 seconds. */
  notify(message: string): void;
  /**
   * Says that something was removed, with "Undo" for about ten seconds; `undo`
   * puts it back (its failure is shown in the notice strip).
   */
  offerUndo(message: string, undo: () => Promise<unknown>): void;
  openPanel(request: PanelRequest): void;
  closePanel(): void;
  /** Opens the document drawer for one document. */
  openDocument(id: number): void;
  /** Opens the file picker for import and queues the chosen files. */
  importFiles(): void;
  /** Adds paths to the import queue (no duplicates); the import dialog opens for them. */
  queueImports(paths: readonly string[]): void;
  openExport(kind: 'export' | 'handoff'): void;
  openHelp(): void;
  showWelcome(): void;
  /** Auto-lock changed in Settings; the idle timer follows at once. */
  autoLockChanged(minutes: number): void;
  /** Locks at once: the unlock screen first, then the back end. */
  lock(): void;
  /** Everything was erased; the application goes back to first-run setup. */
  erased(): void;
  /** A backup was restored over the open vault; the application locks. */
  restored(): void;
}

export const FrameContext = createContext<Frame | null>(null);

export function useFrame(): Frame {
  const frame = useContext(FrameContext);
  if (frame === null) throw new Error('useFrame outside the main frame');
  return frame;
}
