import { Button, Dialog } from '../../ui';

/** The export and VSO handoff dialogs. */
export function ExportDialog({ kind, onClose }: { kind: 'export' | 'handoff'; onClose: () => void }) {
  return (
    <Dialog
      title={kind === 'export' ? 'Export files' : 'VSO handoff packet'}
      onClose={onClose}
      actions={
        <Button variant="secondary" onClick={onClose}>
          Close
        </Button>
      }
    >
      <p className="muted">Exporting copies of your documents and summaries will be here.</p>
    </Dialog>
  );
}
