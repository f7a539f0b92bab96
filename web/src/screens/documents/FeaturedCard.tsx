import { useCommand } from '../../state/data';
import { useFrame } from '../../frame/frame';
import { ErrorBox } from '../../ui';
import { FeatureStar, useToggleFeatured } from './FeatureStar';
import { Thumbnail } from './Thumbnail';
import './featured.css';

/** Most documents that can be featured at once. */
const MAX_FEATURED = 12;

/** The pinned documents as tiles; a click opens one in the drawer. */
export function FeaturedCard() {
  const frame = useFrame();
  const featured = useCommand('list_featured_documents', {});
  const documents = featured.data ?? [];

  const toggleFeatured = useToggleFeatured();

  return (
    <>
      <ErrorBox message={featured.error?.message} />
      <ul className="featured-tiles" data-testid="featured-tiles">
        {documents.map((document) => (
          <li key={document.id} className="featured-tile" data-testid="featured-tile">
            <button type="button" className="tile-open" title={document.title} onClick={() => frame.openDocument(document.id)}>
              <span className="tile-thumb">
                <Thumbnail document={document} />
              </span>
              <span className="tile-title">{document.title}</span>
              <span className="tile-category muted">{document.category}</span>
            </button>
            <FeatureStar title={document.title} featured onToggle={() => toggleFeatured(document.id)} className="tile-unpin" />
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
