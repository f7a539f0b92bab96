import { formatDate } from '../../../rules/dates';
import type { Suggestion } from '../../../rules/importSuggestion';
import { Button } from '../../../ui';

interface SuggestionLineProps {
  suggestion: Suggestion;
  onUse: () => void;
  onDismiss: () => void;
}

/** "This looks like VA Decision Letters, dated Jun 3, 2019" with Use and ✕. */
export function SuggestionLine({ suggestion, onUse, onDismiss }: SuggestionLineProps) {
  const what = suggestion.category ?? 'a document';
  return (
    <div className="import-suggestion" role="status">
      <p>
        This looks like <strong>{what}</strong>
        {suggestion.date !== null && (
          <>
            {suggestion.category !== null ? ', dated ' : ' dated '}
            <strong>{formatDate(suggestion.date)}</strong>
          </>
        )}
      </p>
      <div className="button-row">
        <Button variant="primary" onClick={onUse}>
          Use
        </Button>
        <Button variant="quiet" title="Dismiss suggestion" aria-label="Dismiss suggestion" onClick={onDismiss}>
          ✕
        </Button>
      </div>
    </div>
  );
}
