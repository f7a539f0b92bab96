// What the command palette can do, and how typed text picks from it.
import { isolate } from '../../rules/bidi';

export type PaletteActionId =
  | 'import'
  | 'export'
  | 'handoff'
  | 'journal'
  | 'appointments'
  | 'conditions'
  | 'settings'
  | 'phone'
  | 'lock';

export interface PaletteAction {
  id: PaletteActionId;
  label: string;
  hint: string | null;
  keywords: string;
}

export const PALETTE_ACTIONS: readonly PaletteAction[] = [
  { id: 'import', label: 'Import files', hint: 'Documents', keywords: 'add upload scan new document' },
  { id: 'export', label: 'Export files', hint: 'Documents', keywords: 'bundle copy save out backup share' },
  { id: 'handoff', label: 'VSO handoff packet', hint: 'Documents', keywords: 'vso representative packet accredited handoff' },
  { id: 'journal', label: 'Symptom Journal', hint: null, keywords: 'symptoms log diary pain entry' },
  { id: 'appointments', label: 'Appointments', hint: null, keywords: 'calendar visit exam c&p schedule' },
  { id: 'conditions', label: 'Benefits & conditions', hint: null, keywords: 'rating pay bah disability percentage' },
  {
    id: 'settings',
    label: 'Settings',
    hint: null,
    keywords: 'preferences, backup, about, update, touch id, biometric, fingerprint',
  },
  { id: 'phone', label: 'Sync with phone', hint: 'Settings', keywords: 'phone mobile sync pair qr' },
  { id: 'lock', label: 'Lock vault', hint: null, keywords: 'sign out close secure' },
];

/** The actions whose label or keywords contain the typed text, ignoring case; all of them for no text. */
export function matchingActions(text: string, actions: readonly PaletteAction[] = PALETTE_ACTIONS): PaletteAction[] {
  const needle = text.trim().toLowerCase();
  if (needle === '') return [...actions];
  return actions.filter((action) => `${action.label} ${action.keywords}`.toLowerCase().includes(needle));
}

/** The palette's toggle: Ctrl+K, or Cmd+K on a Mac; never with Alt or with the other of the two. */
export function isPaletteShortcut(
  event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey'>,
  mac: boolean,
): boolean {
  if (event.key.toLowerCase() !== 'k' || event.altKey) return false;
  return mac ? event.metaKey && !event.ctrlKey : event.ctrlKey && !event.metaKey;
}

/** The status line under the field. */
export function paletteStatus(opts: { pending: boolean; results: number; text: string; searchFailed: boolean }): string {
  if (opts.pending) return 'Searching.';
  if (opts.results > 0) return `${opts.results} ${opts.results === 1 ? 'result' : 'results'}.`;
  if (opts.searchFailed) return "The document search didn't work just now. Type to try again.";
  return `Nothing matches “${isolate(opts.text.trim())}”.`;
}
