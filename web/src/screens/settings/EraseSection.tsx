import { Button } from '../../ui';

/** "Erase or remove Quillbrook": the way into the removal panel. */
export function EraseSection({ onOpen }: { onOpen(): void }) {
  return (
    <section className="settings-section settings-erase" aria-labelledby="settings-erase">
      <h3 id="settings-erase">Erase or remove Quillbrook</h3>
      <p>
        Your records live on this computer and nowhere else. You can see every folder they occupy, erase everything and
        start over, or remove the app from this computer entirely. Nothing is deleted until you type a confirmation, and
        you'll be offered a backup first.
      </p>
      <Button onClick={onOpen}>See what's stored on this computer…</Button>
    </section>
  );
}
