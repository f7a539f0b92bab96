import { Button } from '../ui';

/** The first-run guide of a vault; closing it either way records that for this vault. */
export function WelcomeGuide({ onClose }: { onClose: () => void }) {
  return (
    <section className="card welcome" aria-labelledby="welcome-heading" data-testid="welcome-guide">
      <div className="welcome-top">
        <h2 id="welcome-heading">Welcome to Quillbrook</h2>
        <button type="button" className="icon-button" aria-label="Close welcome guide" title="Close welcome guide" onClick={onClose}>
          ✕
        </button>
      </div>
      <p>
        Everything you add stays encrypted on this computer. Start by importing your key documents: your DD-214, VA
        decision letters, medical records. Then pin the most important ones (★) to feature them here. You can also log
        symptoms in the Journal and track appointments below.
      </p>
      <p className="muted">
        Tip: drag files straight into this window, or use “Import files”. Remember to export a backup (Settings) and keep
        it somewhere safe. Reopen this guide anytime from Settings.
      </p>
      <Button variant="primary" onClick={onClose}>
        Got it
      </Button>
    </section>
  );
}
