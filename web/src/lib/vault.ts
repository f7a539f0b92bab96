// Typed wrappers for the vault lifecycle and sign-in commands the shell relies on.
import { call } from './bridge';
import { unlessAbsent } from './absent';

export interface VaultStatus {
  initialized: boolean;
  unlocked: boolean;
  /** The vault directory named in the configuration, or null before setup. */
  dataDir: string | null;
}

export interface Settings {
  /** 0 means never. */
  autoLockMinutes: number;
  /** UTC timestamp of the last backup, or null. */
  lastBackupAt: string | null;
}

/** Used when the settings cannot be read: the default of a new vault. */
export const FALLBACK_SETTINGS: Settings = { autoLockMinutes: 10, lastBackupAt: null };

export const appStatus = (): Promise<VaultStatus> => call<VaultStatus>('app_status');
export const setupVault = (password: string, dataDir: string | null): Promise<null> =>
  call<null>('setup', { password, dataDir });
export const unlockVault = (password: string): Promise<null> => call<null>('unlock', { password });
export const unlockRemembered = (): Promise<null> => call<null>('unlock_remembered');
export const lockVault = (): Promise<null> => call<null>('lock');
export const getSettings = (): Promise<Settings> => call<Settings>('get_settings');

/** Whether a remembered sign-in exists; false where this build has none. */
export const rememberStatus = (): Promise<boolean> =>
  unlessAbsent(() => call<boolean>('remember_status'), false).then((on) => on === true);

/** The biometric kind the system offers, or null. */
export const biometryAvailable = (): Promise<unknown> => unlessAbsent(() => call<unknown>('biometry_available'), null);

export const rememberTouchId = (): Promise<boolean> =>
  unlessAbsent(() => call<boolean>('get_remember_touchid'), false).then((on) => on === true);

export const setRememberSignin = (password: string, enabled: boolean): Promise<null> =>
  call<null>('set_remember_signin', { password, enabled });
export const setRememberTouchId = (on: boolean): Promise<null> => call<null>('set_remember_touchid', { on });
