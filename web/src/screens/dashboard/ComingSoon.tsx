/** The body of a card whose screen is not built yet: says so, and shows no figures. */
export function ComingSoon() {
  return <p className="muted coming-soon">Coming soon.</p>;
}
