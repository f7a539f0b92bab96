import { useEffect, useState } from 'react';
import { call } from '../../lib/bridge';
import { documentCount } from '../../lib/documents';
import type { VaultFacts } from '../../lib/gettingStarted';
import type { Settings } from '../../lib/vault';
import { useFrame } from '../../shell/frame';

/**
 * What the checklist and the backup reminder look at, re-read after every
 * change. These are background reads: if one fails the two simply stay
 * hidden (null) rather than guess.
 */
export function useVaultFacts(): VaultFacts | null {
  const { refresh } = useFrame();
  const [facts, setFacts] = useState<VaultFacts | null>(null);

  useEffect(() => {
    let current = true;
    Promise.all([
      documentCount(),
      call<{ vaRating: number | null }[]>('list_conditions'),
      call<unknown[]>('list_symptom_entries', { filter: {} }),
      call<Settings>('get_settings'),
    ]).then(
      ([documents, conditions, entries, settings]) =>
        current &&
        setFacts({
          documents,
          conditions: conditions.length,
          journalEntries: entries.length,
          rated: conditions.some((condition) => condition.vaRating !== null),
          lastBackupAt: settings.lastBackupAt,
        }),
      () => current && setFacts(null),
    );
    return () => {
      current = false;
    };
  }, [refresh]);

  return facts;
}
