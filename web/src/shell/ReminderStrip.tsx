import { reminderStripText } from '../rules/reminders';
import { Isolated } from '../ui';

/** "Coming up: …" above the dashboard; opens the appointments and can be put away until the next unlock. */
export function ReminderStrip({
  labels,
  onOpen,
  onDismiss,
}: {
  labels: readonly string[];
  onOpen: () => void;
  onDismiss: () => void;
}) {
  return (
    <div className="reminder-strip" data-testid="reminders">
      <button type="button" className="reminder-open" onClick={onOpen}>
        <Isolated text={reminderStripText(labels)} />
      </button>
      <button
        type="button"
        className="icon-button"
        aria-label="Dismiss until next unlock"
        title="Dismiss until next unlock"
        onClick={onDismiss}
      >
        ✕
      </button>
    </div>
  );
}
