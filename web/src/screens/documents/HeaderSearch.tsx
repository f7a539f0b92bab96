import { SearchIcon } from '../../shell/icons';
import { isMac } from '../../lib/platform';

/**
 * The document search field of the header. Until the full search with its
 * drop-down is in place, it opens the command palette, which searches the
 * same documents.
 */
export function HeaderSearch({ onOpenPalette }: { onOpenPalette: () => void }) {
  return (
    <button type="button" className="header-search" onClick={onOpenPalette} aria-keyshortcuts={isMac() ? 'Meta+K' : 'Control+K'}>
      <SearchIcon />
      <span className="header-search-text">Search documents</span>
      <kbd>{isMac() ? '⌘K' : 'Ctrl K'}</kbd>
    </button>
  );
}
