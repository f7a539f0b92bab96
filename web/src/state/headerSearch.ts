// Rules of the header's document search field, and the text it last searched
// for, which the document list card filters by as well.
import { useSyncExternalStore } from 'react';
import { isolate } from '../rules/bidi';
import { toCommandError } from '../bridge/bridge';

/** How long each of the search field's examples (`SEARCH_PLACEHOLDERS`) shows. */
export const PLACEHOLDER_MS = 3500;

export interface SearchNoteInput {
  text: string;
  pending: boolean;
  failure: unknown;
  shown: number;
  total: number;
}

/** The line under the hits, or null when the hits say it all. */
export function searchNote({ text, pending, failure, shown, total }: SearchNoteInput): string | null {
  if (pending) return 'Searching…';
  if (failure !== null) return toCommandError(failure).message;
  if (total === 0) return `No documents match “${isolate(text.trim())}”.`;
  if (total > shown) return `Showing ${shown} of ${total}. Keep typing to narrow it down.`;
  return null;
}

/** Moves a highlight through `count` rows, wrapping at both ends; -1 is "none yet". */
export function moveHighlight(current: number, step: 1 | -1, count: number): number {
  if (count === 0) return -1;
  if (current < 0) return step === 1 ? 0 : count - 1;
  return (current + step + count) % count;
}

// The searched text lives as long as the header field: it clears when the
// field goes away (on lock), so the next unlock starts with the full list.
let searched = '';
const listeners = new Set<() => void>();

export function setSearchedText(text: string): void {
  if (text === searched) return;
  searched = text;
  for (const listener of [...listeners]) listener();
}

/** The text the header search last searched for (trimmed), empty when none. */
export function useSearchedText(): string {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    () => searched,
  );
}
