// Typed wrappers for the vault lifecycle commands the shell relies on.
import { call } from './bridge';

export interface VaultStatus {
  initialized: boolean;
  unlocked: boolean;
  /** The vault directory named in the configuration, or null before setup. */
  dataDir: string | null;
}

export const appStatus = (): Promise<VaultStatus> => call<VaultStatus>('app_status');
