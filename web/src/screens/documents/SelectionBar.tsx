import { WORDS } from '../../rules/wording';
import { Button } from '../../ui';

interface SelectionBarProps {
  count: number;
  shown: number;
  onAddTags: () => void;
  onExport: () => void;
  onDelete: () => void;
  onSelectAll: () => void;
  onClear: () => void;
}

/** What can be done with the selected documents. */
export function SelectionBar({ count, shown, onAddTags, onExport, onDelete, onSelectAll, onClear }: SelectionBarProps) {
  return (
    <div className="selection-bar" role="region" aria-label="Selection" data-testid="selection-bar">
      <strong>{count} selected</strong>
      <Button onClick={onAddTags}>Add tags</Button>
      <Button onClick={onExport}>Export copies</Button>
      <Button variant="danger" onClick={onDelete}>
        Delete
      </Button>
      {count < shown && (
        <Button variant="quiet" onClick={onSelectAll}>
          Select all {shown}
        </Button>
      )}
      <Button variant="quiet" onClick={onClear}>
        {WORDS.clearSelection}
      </Button>
    </div>
  );
}
