import { useCommand } from '../../state/data';
import type { VaultFacts } from '../../rules/gettingStarted';

/**
 * What the checklist and the backup reminder look at, re-read after every
 * change. These are background reads: if one fails the two simply stay
 * hidden (null) rather than guess.
 */
export function useVaultFacts(): VaultFacts | null {
  const documents = useCommand('document_count', {});
  const conditions = useCommand('list_conditions', {});
  const entries = useCommand('list_symptom_entries', { filter: {} });
  const settings = useCommand('get_settings', {});
  if (documents.data === undefined || conditions.data === undefined || entries.data === undefined || settings.data === undefined) {
    return null;
  }
  return {
    documents: documents.data,
    conditions: conditions.data.length,
    journalEntries: entries.data.length,
    rated: conditions.data.some((condition) => condition.vaRating !== null),
    lastBackupAt: settings.data.lastBackupAt,
  };
}
