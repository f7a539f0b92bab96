// Which screen the application shows, and how it gets from one to the next.
// The decisions live here, apart from React, so they can be checked against
// a scripted back end.
import { toCommandError } from '../bridge/bridge';
import {
  FALLBACK_SETTINGS,
  appStatus,
  getSettings,
  rememberStatus,
  unlockRemembered,
  type Settings,
  type VaultStatus,
} from '../bridge/vault';

export type Phase =
  | { name: 'loading' }
  | { name: 'setup' | 'locked'; dataDir: string | null }
  | { name: 'unlocked'; dataDir: string | null; settings: Settings }
  | { name: 'failed'; message: string };

/** The commands the phase logic uses; tests hand in scripted ones. */
export interface LifecycleCommands {
  appStatus(): Promise<VaultStatus>;
  rememberStatus(): Promise<boolean>;
  unlockRemembered(): Promise<unknown>;
  getSettings(): Promise<Settings>;
}

export const backEnd: LifecycleCommands = { appStatus, rememberStatus, unlockRemembered, getSettings };

async function readSettings(commands: LifecycleCommands): Promise<Settings> {
  try {
    const settings = await commands.getSettings();
    return { ...FALLBACK_SETTINGS, ...settings };
  } catch {
    return FALLBACK_SETTINGS;
  }
}

function phaseOf(status: VaultStatus, settings: Settings): Phase {
  if (!status.initialized) return { name: 'setup', dataDir: status.dataDir };
  if (!status.unlocked) return { name: 'locked', dataDir: status.dataDir };
  return { name: 'unlocked', dataDir: status.dataDir, settings };
}

/** The phase the back end reports now; a failing status check is a start failure. */
export async function readPhase(commands: LifecycleCommands = backEnd): Promise<Phase> {
  let status: VaultStatus;
  try {
    status = await commands.appStatus();
  } catch (reason) {
    return { name: 'failed', message: toCommandError(reason).message };
  }
  const open = status.initialized && status.unlocked;
  return phaseOf(status, open ? await readSettings(commands) : FALLBACK_SETTINGS);
}

/**
 * After setup or an unlock: the settings first (the idle timer needs them),
 * then the status again, which decides the screen. The vault did open, so a
 * status check that fails here still shows it open.
 */
export async function enterAfterUnlock(commands: LifecycleCommands = backEnd, dataDir: string | null = null): Promise<Phase> {
  const settings = await readSettings(commands);
  try {
    return phaseOf(await commands.appStatus(), settings);
  } catch {
    return { name: 'unlocked', dataDir, settings };
  }
}

/**
 * The phase at start-up: the status, and for a locked vault one try of the
 * remembered sign-in. A sign-in that is missing, turned off or failing
 * leaves the unlock screen, never a start failure.
 */
export async function startupPhase(commands: LifecycleCommands = backEnd): Promise<Phase> {
  const phase = await readPhase(commands);
  if (phase.name !== 'locked') return phase;
  try {
    if (!(await commands.rememberStatus())) return phase;
    await commands.unlockRemembered();
  } catch {
    return phase;
  }
  return enterAfterUnlock(commands, phase.dataDir);
}

let startup: Promise<Phase> | null = null;

/**
 * The start-up phase, worked out once per page. React's strict mode renders
 * twice on purpose; the remembered sign-in must still be tried only once.
 */
export function startupOnce(): Promise<Phase> {
  startup ??= startupPhase();
  return startup;
}
