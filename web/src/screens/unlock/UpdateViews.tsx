import { useEffect, useRef } from 'react';
import type { useUpdater } from '../../state/update';
import { Button } from '../../ui';

type Updater = ReturnType<typeof useUpdater>;

/** An unlock refused because the vault comes from a newer program offers the update. */
export function needsNewerVersion(message: string): boolean {
  return /newer version|update the app/i.test(message);
}

/** The box shown when the vault was written by a newer Quillbrook; it checks for an update by itself. */
export function NewerVersionBox({ updater }: { updater: Updater }) {
  const { state, check, install } = updater;
  const firstState = useRef(state.name);
  useEffect(() => {
    // Once per showing of the box, unless a check already ran from the update line.
    if (firstState.current === 'idle') void check();
  }, [check]);

  let body;
  switch (state.name) {
    case 'idle':
      body = (
        <Button variant="primary" onClick={() => void check()}>
          Check for updates
        </Button>
      );
      break;
    case 'checking':
      body = <p role="status">Checking for updates…</p>;
      break;
    case 'available':
      body = (
        <Button variant="primary" onClick={() => void install()}>
          Download &amp; install {state.version}
        </Button>
      );
      break;
    case 'none':
      body = <p role="status">You're on the latest version. If this vault is from a newer test build, open it with that build.</p>;
      break;
    case 'installing':
      body = <p role="status">{state.percent === null ? 'Downloading…' : `Downloading… ${state.percent}%`}</p>;
      break;
    case 'error':
      body = (
        <>
          <p role="alert">Couldn't reach the update server. Check your connection and try again.</p>
          <Button variant="secondary" onClick={() => void check()}>
            Check for updates
          </Button>
        </>
      );
      break;
  }

  return (
    <div className="newer-version notice-box" data-testid="newer-version">
      <p>This vault was saved by a newer version of Quillbrook. Update to open it. Your data stays exactly where it is.</p>
      {body}
    </div>
  );
}

/** The quiet update line under the unlock card. */
export function UpdateLine({ updater }: { updater: Updater }) {
  const { state, check, install } = updater;
  let status: string | null = null;
  if (state.name === 'checking') status = 'Checking for updates…';
  if (state.name === 'none') status = "You're on the latest version.";
  if (state.name === 'installing') status = 'Starting the update…';
  if (state.name === 'error') status = "Couldn't reach the update server. Try again in a moment.";
  return (
    <div className="update-line">
      {state.name === 'available' ? (
        <Button variant="quiet" onClick={() => void install()}>
          Update to {state.version} now
        </Button>
      ) : (
        state.name !== 'installing' && (
          <Button variant="quiet" disabled={state.name === 'checking'} onClick={() => void check()}>
            Check for updates
          </Button>
        )
      )}
      {status !== null && (
        <span role="status" className="muted">
          {status}
        </span>
      )}
    </div>
  );
}
