/** Content of the "Benefits & conditions" panel. */
export function ConditionsPanel() {
  return <p className="muted">Ratings, pay, housing allowance and your claimed conditions will be here.</p>;
}
