// Browser-side settings kept in local storage. None of it is secret; a value
// that is missing or not one we wrote falls back to its default.

export const STORAGE_KEYS = {
  theme: 'corvane.theme',
  zoom: 'corvane.zoom',
  /** Followed by ":" and the data directory. */
  welcomeDismissed: 'corvane.welcomeDismissed',
  /** Followed by ":" and the data directory. */
  gettingStartedDismissed: 'corvane.gettingStartedDismissed',
  dockBadge: 'corvane.dockBadge',
  dashboardLayout: 'corvane.dashboard.layout.v1',
  claimantName: 'corvane.claimantName',
  /** "1" when exported copies are named by their titles. */
  nameCopiesByTitle: 'corvane.nameCopiesByTitle',
  appointmentsView: 'quillbrook.appts.view',
  savedExports: 'quillbrook.savedExports',
} as const;

/** The key of a per-vault flag; without a data directory it has no suffix. */
export function perVaultKey(key: string, dataDir: string | null): string {
  return dataDir ? `${key}:${dataDir}` : key;
}

export type Theme = 'light' | 'dark' | 'system';
export const ZOOM_STEPS = [80, 90, 100, 110, 125, 150, 175, 200] as const;

type Reader = Pick<Storage, 'getItem'>;

function read(storage: Reader, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

export function storedTheme(storage: Reader): Theme {
  const value = read(storage, STORAGE_KEYS.theme);
  return value === 'light' || value === 'dark' ? value : 'system';
}

/** Text size in percent. */
export function storedZoom(storage: Reader): number {
  const value = Number(read(storage, STORAGE_KEYS.zoom));
  return (ZOOM_STEPS as readonly number[]).includes(value) ? value : 100;
}

/** Writes one setting; a refusing storage (quota, privacy mode) only loses the memory of it. */
export function writeSetting(storage: Pick<Storage, 'setItem'>, key: string, value: string): void {
  try {
    storage.setItem(key, value);
  } catch {
    // Nothing else to do: the choice still holds for this page.
  }
}

/** Remembers the name for the next cover page, or forgets it when blank; `name` is already trimmed. */
export function rememberClaimantName(storage: Pick<Storage, 'setItem' | 'removeItem'>, name: string): void {
  if (name !== '') return writeSetting(storage, STORAGE_KEYS.claimantName, name);
  try {
    storage.removeItem(STORAGE_KEYS.claimantName);
  } catch {
    // The name is only a convenience for next time.
  }
}

export function readSetting(storage: Reader, key: string): string | null {
  return read(storage, key);
}

/** A per-vault "closed for good" flag such as the welcome guide's. */
export function perVaultFlag(storage: Reader, key: string, dataDir: string | null): boolean {
  return read(storage, perVaultKey(key, dataDir)) === '1';
}

export function setPerVaultFlag(storage: Pick<Storage, 'setItem'>, key: string, dataDir: string | null): void {
  writeSetting(storage, perVaultKey(key, dataDir), '1');
}

/** Whether exported copies are named by their titles (off unless chosen). */
export function storedNameCopiesByTitle(storage: Reader): boolean {
  return read(storage, STORAGE_KEYS.nameCopiesByTitle) === '1';
}

export function rememberNameCopiesByTitle(storage: Pick<Storage, 'setItem'>, on: boolean): void {
  writeSetting(storage, STORAGE_KEYS.nameCopiesByTitle, on ? '1' : '0');
}
