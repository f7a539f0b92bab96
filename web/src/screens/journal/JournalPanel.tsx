/** Content of the "Symptom Journal" panel. */
export function JournalPanel() {
  return <p className="muted">Your dated symptom entries will be here.</p>;
}
