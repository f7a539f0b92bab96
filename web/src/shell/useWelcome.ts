import { useCallback, useState } from 'react';
import { perVaultFlag, setPerVaultFlag, STORAGE_KEYS } from '../rules/preferences';

export interface Welcome {
  shown: boolean;
  /** Closing either way records the dismissal for this vault. */
  close(): void;
  reopen(): void;
}

/** The welcome guide: shown while the vault has no documents and the guide was not closed, or when reopened. */
export function useWelcome(dataDir: string | null, documents: number | null): Welcome {
  const [closed, setClosed] = useState(() => perVaultFlag(window.localStorage, STORAGE_KEYS.welcomeDismissed, dataDir));
  const [reopened, setReopened] = useState(false);
  const close = useCallback(() => {
    setPerVaultFlag(window.localStorage, STORAGE_KEYS.welcomeDismissed, dataDir);
    setClosed(true);
    setReopened(false);
  }, [dataDir]);
  const reopen = useCallback(() => setReopened(true), []);
  return { shown: reopened || (documents === 0 && !closed), close, reopen };
}
