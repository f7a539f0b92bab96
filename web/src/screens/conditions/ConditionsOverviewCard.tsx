import { useCommand } from '../../state/data';
import { useFrame } from '../../frame/frame';
import './dashboardCards.css';

/** Dashboard card: the claimed conditions with their ratings. */
export function ConditionsOverviewCard() {
  const frame = useFrame();
  const conditions = useCommand('list_conditions', {});
  const list = conditions.data ?? [];
  return (
    <div className="dash-body" data-testid="conditions-overview">
      <button type="button" className="link-button dash-link" onClick={() => frame.openPanel({ name: 'conditions' })}>
        Manage
      </button>
      {conditions.error && <p className="calc-error">{conditions.error.message}</p>}
      {conditions.data && list.length === 0 && <p className="muted">No claimed conditions yet.</p>}
      {list.length > 0 && (
        <ul className="dash-rows">
          {list.map((condition) => (
            <li key={condition.id}>
              <span>{condition.name}</span>
              <strong>{condition.vaRating === null ? '—' : `${condition.vaRating}%`}</strong>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
