import { CATEGORIES } from '../../rules/categories';

export interface Facets {
  categories: Map<string, number>;
  tags: { name: string; count: number }[];
}

interface FacetColumnsProps {
  id: string;
  facets: Facets;
  /** Documents in the whole vault; null until known. */
  total: number | null;
  category: string | null;
  tag: string | null;
  onCategory: (category: string | null) => void;
  onTag: (tag: string | null) => void;
}

/**
 * The whole vault's count, then the categories and (once any exist) the tags
 * beside the list, each with its count; choosing one filters the list, "All
 * documents" clears both.
 */
export function FacetColumns({ id, facets, total, category, tag, onCategory, onTag }: FacetColumnsProps) {
  const categories = CATEGORIES.filter((name) => (facets.categories.get(name) ?? 0) > 0);
  const tags = facets.tags.filter((entry) => entry.count > 0);
  const unfiltered = category === null && tag === null;
  return (
    <div className="facets" id={id}>
      <button
        type="button"
        className={`facet-item facet-all${unfiltered ? ' on' : ''}`}
        aria-pressed={unfiltered}
        onClick={() => {
          onCategory(null);
          onTag(null);
        }}
      >
        <span className="facet-name">All documents</span>
        <span className="facet-count">{total ?? ''}</span>
      </button>
      <FacetList
        heading="Categories"
        items={categories.map((name) => ({ name, count: facets.categories.get(name) ?? 0 }))}
        chosen={category}
        onChoose={onCategory}
        empty="No categories yet."
      />
      {tags.length > 0 && <FacetList heading="Tags" items={tags} chosen={tag} onChoose={onTag} />}
    </div>
  );
}

interface FacetListProps {
  heading: string;
  items: { name: string; count: number }[];
  chosen: string | null;
  onChoose: (name: string | null) => void;
  empty?: string;
}

function FacetList({ heading, items, chosen, onChoose, empty }: FacetListProps) {
  return (
    <div className="facet" role="group" aria-label={heading}>
      <h3>{heading}</h3>
      {items.length === 0 && empty !== undefined && <p className="muted">{empty}</p>}
      <ul>
        {items.map((item) => (
          <li key={item.name}>
            <button
              type="button"
              className={`facet-item${chosen === item.name ? ' on' : ''}`}
              aria-pressed={chosen === item.name}
              onClick={() => onChoose(chosen === item.name ? null : item.name)}
            >
              <span className="facet-name">{item.name}</span>
              <span className="facet-count">{item.count}</span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
