import { useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { call } from '../../bridge/commands';
import { formatDateTime, plural } from '../../rules/dates';
import { readSavedExports, withoutSavedExport, writeSavedExports } from '../../rules/exportFolders';
import { Button, Dialog, ErrorBox } from '../../ui';
import './SavedExports.css';

/** The bundles made on this computer, each with a way back to its folder. */
export function SavedExports({ onNew, onClose }: { onNew: () => void; onClose: () => void }) {
  const [list, setList] = useState(() => readSavedExports(localStorage));
  const [error, setError] = useState<string | null>(null);
  const remove = (id: string) => {
    const next = withoutSavedExport(list, id);
    writeSavedExports(localStorage, next);
    setList(next);
  };
  const open = (path: string) => {
    setError(null);
    call('reveal_path', { path }).catch((reason) =>
      setError(`Couldn't open that folder (it may have been moved or deleted). ${toCommandError(reason).message}`),
    );
  };
  return (
    <Dialog
      title="Saved exports"
      onClose={onClose}
      actions={
        <>
          <Button variant="secondary" onClick={onNew}>New export</Button>
          <Button variant="secondary" onClick={onClose}>Close</Button>
        </>
      }
    >
      <p>Bundles you've created on this computer. Use <strong>Open folder</strong> on any of them to get back to its files.</p>
      <ErrorBox message={error} />
      {list.length === 0 ? (
        <p className="muted">No exports yet. Create one and it'll show up here.</p>
      ) : (
        <ul className="saved-exports">
          {list.map((r) => (
            <li key={r.id} className="saved-exports__item">
              <strong>{formatDateTime(r.createdAt)}</strong>
              <div className="muted saved-exports__path">{r.path}</div>
              <div>{[...r.items, plural(r.fileCount + r.pdfCount, 'file')].join(' · ')}</div>
              <div className="saved-exports__actions">
                <Button variant="secondary" onClick={() => open(r.path)}>Open folder</Button>
                <Button variant="secondary" onClick={() => remove(r.id)}>Remove</Button>
              </div>
            </li>
          ))}
        </ul>
      )}
    </Dialog>
  );
}
