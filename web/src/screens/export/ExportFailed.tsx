import { Button, Dialog } from '../../ui';

/** The end of an export that produced nothing to hand over: what went wrong, and Close. */
export function ExportFailed({ title, message, lines = [], onClose }: { title: string; message: string; lines?: readonly string[] | undefined; onClose: () => void }) {
  return (
    <Dialog title={title} onClose={onClose} actions={<Button onClick={onClose}>Close</Button>}>
      <div role="alert">
        <p>{message}</p>
        {lines.length > 0 && <ul>{lines.map((line) => <li key={line}>{line}</li>)}</ul>}
      </div>
    </Dialog>
  );
}
