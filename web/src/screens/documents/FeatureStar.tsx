// The one star of the documents screens: it pins a document to the dashboard's
// "Featured documents" card. The list, the drawer and the card's tiles all
// show this same star with the same words, so a pinned document reads ★
// wherever it is seen and every click does the same thing.
import { useCallback } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call } from '../../bridge/commands';
import { useCommand } from '../../state/data';
import { useOptimistic } from '../../state/optimistic';
import { useFrame } from '../../frame/frame';

export const FEATURE_LABEL = 'Feature on dashboard';
export const UNPIN_LABEL = 'Unpin from dashboard';

/** The ids of the documents pinned to the dashboard (one read shared by every star). */
export function useFeaturedIds(): { ids: ReadonlySet<number>; error: string | null } {
  const pinned = useCommand('list_featured_documents', {});
  const ids = new Set((pinned.data ?? []).map((document) => document.id));
  return { ids, error: pinned.error?.message ?? null };
}

/**
 * Pins or unpins a document. A failure shows in the notice strip and is
 * passed on, so the star that asked can go back to what is stored.
 */
export function useToggleFeatured(): (id: number) => Promise<void> {
  const { changed, notify } = useFrame();
  return useCallback(
    async (id) => {
      try {
        await call('toggle_featured_document', { id });
        changed();
      } catch (reason) {
        notify(toCommandError(reason).message);
        throw reason;
      }
    },
    [changed, notify],
  );
}

interface FeatureStarProps {
  title: string;
  featured: boolean;
  /** Saves the flip; rejects when it failed (the caller has already said why). */
  onToggle: () => Promise<unknown>;
  className?: string;
}

export function FeatureStar({ title, featured: stored, onToggle, className = '' }: FeatureStarProps) {
  // The star flips at once; a slow save must not invite a second click that undoes the first.
  const star = useOptimistic(stored, () => onToggle());
  const featured = star.value;
  const label = featured ? UNPIN_LABEL : FEATURE_LABEL;
  return (
    <button
      type="button"
      className={`star-button${featured ? ' on' : ''} ${className}`.trim()}
      aria-pressed={featured}
      title={label}
      aria-label={`${label}: ${title}`}
      onClick={(event) => {
        event.stopPropagation();
        star.set(!featured);
      }}
    >
      {featured ? '★' : '☆'}
    </button>
  );
}
