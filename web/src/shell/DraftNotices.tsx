import { createContext, useContext } from 'react';
import { draftsLostText, draftsOfferText, type KeptDraft } from '../state/unsaved';
import { Button } from '../ui';

/** What the last lock left to say: text kept to offer back, or text it could not keep. */
export interface DraftNoticesState {
  offered: readonly KeptDraft[];
  lost: { labels: string[]; reason: string } | null;
  continueDrafts: () => void;
  discardDrafts: () => void;
  closeLost: () => void;
}

export const DraftNoticesContext = createContext<DraftNoticesState | null>(null);

/**
 * The notices about text written before the last lock, first in the
 * dashboard's column of notices rather than floating over the cards.
 */
export function DraftNotices() {
  const notices = useContext(DraftNoticesContext);
  if (notices === null) return null;
  const { offered, lost } = notices;
  return (
    <>
      {offered.length > 0 && (
        <section className="strip" role="status" aria-label="Unsaved text" data-testid="drafts-offer">
          <div className="strip-line">
            <p>{draftsOfferText(offered)}</p>
            <Button variant="primary" onClick={notices.continueDrafts}>
              Continue
            </Button>
            <Button variant="quiet" onClick={notices.discardDrafts}>
              Discard
            </Button>
          </div>
        </section>
      )}
      {lost !== null && (
        <section className="strip strip-warning" role="status" aria-label="Text not kept" data-testid="drafts-lost">
          <div className="strip-line">
            <p>{draftsLostText(lost.labels, lost.reason)}</p>
            <Button variant="quiet" onClick={notices.closeLost}>
              Close
            </Button>
          </div>
        </section>
      )}
    </>
  );
}
