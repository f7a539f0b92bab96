// What the Settings panel reads when it opens, and the two message lines its
// sections share. Each read stands alone: a failed one leaves its part empty
// and the line it feeds is not shown.

import { createContext, useCallback, useContext, useEffect, useState } from 'react';
import { call } from '../../bridge/commands';
import type { AutoBackupStatus } from '../../rules/backup';
import { useAlive, useTransientMessage } from '../../state/hooks';
import type { RatesStatus } from '../../rules/ratesCheck';
import { appVersion } from '../../state/update';
import { getSettings } from '../../bridge/vault';

export interface PanelReads {
  /** undefined until read (or when the read failed); null means never backed up. */
  lastBackupAt: string | null | undefined;
  version: string | null;
  /** undefined until read (or when the read failed); null means automatic backups are off. */
  autoBackupDir: string | null | undefined;
  autoBackupStatus: AutoBackupStatus | null;
  rates: RatesStatus | null;
}

const NOTHING_READ: PanelReads = {
  lastBackupAt: undefined,
  version: null,
  autoBackupDir: undefined,
  autoBackupStatus: null,
  rates: null,
};

export function usePanelReads() {
  const [reads, setReads] = useState<PanelReads>(NOTHING_READ);
  const alive = useAlive();

  const put = useCallback(
    <K extends keyof PanelReads>(key: K, value: PanelReads[K]) => {
      if (alive()) setReads((current) => ({ ...current, [key]: value }));
    },
    [alive],
  );

  const rereadLastBackup = useCallback(() => {
    void getSettings().then(
      (settings) => put('lastBackupAt', settings.lastBackupAt ?? null),
      () => undefined,
    );
  }, [put]);

  useEffect(() => {
    rereadLastBackup();
    void appVersion().then((version) => put('version', version));
    void call('get_auto_backup_dir').then(
      (dir) => put('autoBackupDir', typeof dir === 'string' ? dir : null),
      () => undefined,
    );
    void call('get_auto_backup_status').then(
      (status) => put('autoBackupStatus', status),
      () => undefined,
    );
    void call('get_rates_status').then(
      (rates) => put('rates', rates),
      () => undefined,
    );
  }, [put, rereadLastBackup]);

  return { reads, put, rereadLastBackup };
}

/** How long the green success line stays. */
export const SUCCESS_MS = 5000;

export interface PanelMessages {
  /** The latest failure of the backup actions (and of turning sign-in back on). */
  error: string | null;
  showError(message: string | null): void;
  success: string | null;
  showSuccess(message: string): void;
}

export function usePanelMessageState(): PanelMessages {
  const [error, showError] = useState<string | null>(null);
  const [success, setSuccess] = useTransientMessage(SUCCESS_MS);
  return { error, showError, success, showSuccess: setSuccess };
}

export const PanelMessagesContext = createContext<PanelMessages | null>(null);

/** The shared message lines; outside the panel, failures have nowhere to go but are not lost on the caller. */
export function usePanelMessages(): PanelMessages {
  const messages = useContext(PanelMessagesContext);
  if (messages === null) throw new Error('usePanelMessages outside the Settings panel');
  return messages;
}
