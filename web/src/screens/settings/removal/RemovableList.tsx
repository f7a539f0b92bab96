import { sizeText } from '../../../rules/backup';
import { coreBytes, type RemovableItem } from '../../../rules/removal';

export interface RemovableListProps {
  items: RemovableItem[];
  ticked: readonly string[];
  onTick(id: string): void;
  /** While erasing: the ticks already sent cannot change. */
  disabled: boolean;
}

/** The folders that always go, then the ones the user chose, each with its size and path. */
export function RemovableList({ items, ticked, onTick, disabled }: RemovableListProps) {
  const core = items.filter((item) => item.kind === 'core');
  const outside = items.filter((item) => item.kind === 'outside');
  return (
    <>
      <p>
        Everything Quillbrook knows about you is on this computer, in the folders below. Nothing is on a server, so
        nothing can be restored by us or anyone else once it is gone.
      </p>
      <h3 className="removal-heading">Always removed ({sizeText(coreBytes(items))})</h3>
      {core.map((item) => (
        <div key={item.id} className="removal-card" data-testid="removal-core">
          <ItemText item={item} />
        </div>
      ))}
      {outside.length > 0 && (
        <>
          <h3 className="removal-heading">Also on this computer</h3>
          <p>
            These are folders you chose, so they are left alone unless you tick them. Check the path before you do:
            anything else in a ticked folder goes too.
          </p>
          {outside.map((item) => (
            <label key={item.id} className="removal-card is-choice" data-testid="removal-outside">
              <input
                type="checkbox"
                checked={ticked.includes(item.id)}
                disabled={disabled}
                onChange={() => onTick(item.id)}
              />
              <span className="removal-card-text">
                <ItemText item={item} />
              </span>
            </label>
          ))}
        </>
      )}
    </>
  );
}

function ItemText({ item }: { item: RemovableItem }) {
  return (
    <>
      <span className="removal-card-head">
        <strong>{item.label}</strong>
        <span>{sizeText(item.bytes)}</span>
      </span>
      <span className="removal-note">{item.note}</span>
      <span className="removal-path mono small">{item.path}</span>
    </>
  );
}
