// What the selection bar and the drawer do with documents, one command at a
// time so a failure names how far the work got.
import { call } from '../../bridge/commands';
import { plural } from '../../rules/dates';
import { unionTags } from '../../rules/documentList';

/** Adds the names to each document's own tags. Stops at the first failure (earlier documents keep their new tags). */
export async function addTags(ids: readonly number[], names: readonly string[]): Promise<void> {
  for (const id of ids) {
    const document = await call('get_document', { id });
    await call('set_document_tags', { id, tags: unionTags(document.tags, names) });
  }
}

/** Deletes the documents one by one and says how it went. */
export async function deleteDocuments(ids: readonly number[]): Promise<string> {
  let failed = 0;
  for (const id of ids) {
    try {
      await call('delete_document', { id });
    } catch {
      failed += 1;
    }
  }
  if (failed === 0) return `Deleted ${plural(ids.length, 'document')}`;
  return `${failed} of ${ids.length} couldn't be deleted.`;
}

export async function exportCopies(ids: readonly number[], destDir: string): Promise<string> {
  const written = await call('export_documents', { ids: [...ids], destDir });
  return `Exported ${plural(Array.isArray(written) ? written.length : 0, 'file')}`;
}

export function deleteQuestion(count: number): string {
  return `Delete ${plural(count, 'document')}?`;
}

export const DELETE_MANY_TEXT =
  'They will be permanently removed from the vault. Copies you already exported and your backups are not affected.';
