// Typed wrappers for the vault lifecycle and sign-in commands the shell relies on.
import { unlessAbsent } from './absent';
import { call } from './commands';
import type { BiometryKind, Settings, VaultStatus } from '../rules/records';

export type { Settings, VaultStatus };

/** Used when the settings cannot be read: the default of a new vault. */
export const FALLBACK_SETTINGS: Settings = { autoLockMinutes: 10, lastBackupAt: null };

export const appStatus = (): Promise<VaultStatus> => call('app_status');
export const setupVault = (password: string, dataDir: string | null): Promise<null> =>
  call('setup', { password, dataDir });
export const unlockVault = (password: string): Promise<null> => call('unlock', { password });
export const unlockRemembered = (): Promise<null> => call('unlock_remembered');
export const lockVault = (): Promise<null> => call('lock');
export const getSettings = (): Promise<Settings> => call('get_settings');

/** Whether a remembered sign-in exists; false where this build has none. */
export const rememberStatus = (): Promise<boolean> =>
  unlessAbsent(() => call('remember_status'), false).then((on) => on === true);

/** The biometric kind the system offers, or null. */
export const biometryAvailable = (): Promise<BiometryKind | null> =>
  unlessAbsent(() => call('biometry_available'), null);

export const rememberTouchId = (): Promise<boolean> =>
  unlessAbsent(() => call('get_remember_touchid'), false).then((on) => on === true);

export const setRememberSignin = (password: string, enabled: boolean): Promise<null> =>
  call('set_remember_signin', { password, enabled });
export const setRememberTouchId = (on: boolean): Promise<null> => call('set_remember_touchid', { on });
