import { toCommandError } from '../../lib/bridge';
import { call } from '../../lib/commands';
import { useCommand } from '../../lib/data';
import { useFrame } from '../../shell/frame';
import { ErrorBox } from '../../ui';
import { Thumbnail } from './Thumbnail';
import './featured.css';

/** Most documents that can be featured at once. */
const MAX_FEATURED = 12;

/** The pinned documents as tiles; a click opens one in the drawer. */
export function FeaturedCard() {
  const frame = useFrame();
  const featured = useCommand('list_featured_documents', {});
  const documents = featured.data ?? [];

  async function unpin(id: number) {
    try {
      await call('toggle_featured_document', { id });
      frame.changed();
    } catch (reason) {
      frame.notify(toCommandError(reason).message);
    }
  }

  return (
    <>
      <ErrorBox message={featured.error?.message} />
      <ul className="featured-tiles" data-testid="featured-tiles">
        {documents.map((document) => (
          <li key={document.id} className="featured-tile" data-testid="featured-tile">
            <button type="button" className="tile-open" onClick={() => frame.openDocument(document.id)}>
              <span className="tile-thumb">
                <Thumbnail document={document} />
              </span>
              <span className="tile-title">{document.title}</span>
              <span className="tile-category muted">{document.category}</span>
            </button>
            <button
              type="button"
              className="star-button on tile-unpin"
              title="Unpin from featured"
              aria-label={`Unpin from featured: ${document.title}`}
              onClick={() => void unpin(document.id)}
            >
              ★
            </button>
          </li>
        ))}
        {documents.length < MAX_FEATURED && (
          <li className="featured-tile empty-tile">
            <span className="tile-thumb" aria-hidden="true">
              ☆
            </span>
            <span className="tile-title muted">Pin a document to feature it</span>
          </li>
        )}
      </ul>
    </>
  );
}
