// Export folders: the names they get on disk, the list of bundles this
// computer remembers, and the present/missing split of a checklist.

import type { EvidenceCheck } from './evidence';
import { STORAGE_KEYS } from './preferences';

/**
 * A category name as a folder name: characters Windows forbids become
 * hyphens, then runs of white space and of hyphens shrink to one, ends trimmed.
 */
export function cleanFolderName(name: string): string {
  return name
    .replace(/[\\/:*?"<>|]/g, '-')
    .replace(/\s+/g, ' ')
    .replace(/-+/g, '-')
    .trim();
}

const two = (n: number) => String(n).padStart(2, '0');

function localDate(at: Date): string {
  return `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())}`;
}

/** "Quillbrook Export YYYY-MM-DD HH-MM-SS" in local time. */
export function exportRootName(at: Date): string {
  return `Quillbrook Export ${localDate(at)} ${two(at.getHours())}-${two(at.getMinutes())}-${two(at.getSeconds())}`;
}

/** "Quillbrook Handoff YYYY-MM-DD" in local time. */
export function handoffRootName(at: Date): string {
  return `Quillbrook Handoff ${localDate(at)}`;
}

/** A path joined with the separator the base already uses. */
export function joinPath(base: string, ...parts: string[]): string {
  const sep = base.includes('\\') && !base.includes('/') ? '\\' : '/';
  return [base.replace(/[\\/]+$/, ''), ...parts].join(sep);
}

export interface SavedExport {
  id: string;
  createdAt: string;
  path: string;
  items: string[];
  fileCount: number;
  pdfCount: number;
}

export const SAVED_EXPORTS_LIMIT = 50;

function isSavedExport(value: unknown): value is SavedExport {
  if (typeof value !== 'object' || value === null) return false;
  const r = value as Record<string, unknown>;
  return (
    typeof r.id === 'string' &&
    typeof r.createdAt === 'string' &&
    typeof r.path === 'string' &&
    Array.isArray(r.items) &&
    typeof r.fileCount === 'number' &&
    typeof r.pdfCount === 'number'
  );
}

/** The remembered list as stored, unchecked record by record; empty when absent or unreadable. */
export function readSavedExportRecords(storage: Pick<Storage, 'getItem'>): unknown[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(STORAGE_KEYS.savedExports) ?? '[]');
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

/** The remembered bundles; anything unreadable is left out rather than failing the dialog. */
export function readSavedExports(storage: Pick<Storage, 'getItem'>): SavedExport[] {
  return readSavedExportRecords(storage).filter(isSavedExport);
}

/** The list with `record` first, keeping the newest 50. */
export function withSavedExport(list: readonly SavedExport[], record: SavedExport): SavedExport[] {
  return [record, ...list.filter((r) => r.id !== record.id)].slice(0, SAVED_EXPORTS_LIMIT);
}

export function withoutSavedExport(list: readonly SavedExport[], id: string): SavedExport[] {
  return list.filter((r) => r.id !== id);
}

export function writeSavedExports(storage: Pick<Storage, 'setItem'>, list: readonly SavedExport[]): void {
  try {
    storage.setItem(STORAGE_KEYS.savedExports, JSON.stringify(list));
  } catch {
    // A full or blocked storage only loses the list, never the folder on disk.
  }
}

/**
 * Why a bundle that wrote nothing at all is not "ready", or null when
 * something was written. No copy and no PDF means no folder to hand over.
 */
export function nothingWrittenMessage(written: number, failures: readonly string[]): string | null {
  if (written > 0) return null;
  return failures.length > 0
    ? 'Nothing could be written to the folder:'
    : 'There were no document files to copy, so no folder was created.';
}

/**
 * A checklist split into what is in the file, what the vault holds filed
 * elsewhere, and what is not there at all, each in checklist order.
 */
export function splitChecklist(checks: readonly EvidenceCheck[]): { present: string[]; elsewhere: string[]; missing: string[] } {
  const labels = (state: EvidenceCheck['state']) => checks.filter((c) => c.state === state).map((c) => c.label);
  return { present: labels('gathered'), elsewhere: labels('elsewhere'), missing: labels('missing') };
}
