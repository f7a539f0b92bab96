import { useCallback, useEffect, useRef, useState } from 'react';
import { call } from '../bridge/commands';
import { useAlive } from '../state/hooks';
import { isMac } from '../rules/platform';
import type { KeptDraft } from '../state/unsaved';
import { toCommandError } from '../bridge/bridge';
import { lockVault } from '../bridge/vault';
import { SetupScreen } from '../screens/setup/SetupScreen';
import { UnlockScreen } from '../screens/unlock/UnlockScreen';
import { MainFrame } from './MainFrame';
import type { DraftsLost } from './UnsavedProvider';
import { enterAfterUnlock, readPhase, startupOnce, type Phase } from './phase';

export function App() {
  const [phase, setPhase] = useState<Phase>({ name: 'loading' });
  // Only the fact and the form names, never the text: said after the next unlock.
  const [draftsLost, setDraftsLost] = useState<DraftsLost | null>(null);
  const alive = useAlive();
  // Every change of phase gets a number; an answer meant for an older one is dropped.
  const ticket = useRef(0);

  const follow = useCallback(
    (next: Promise<Phase>) => {
      const mine = ++ticket.current;
      void next.then((value) => {
        if (alive() && mine === ticket.current) setPhase(value);
      });
    },
    [alive],
  );

  useEffect(() => follow(startupOnce()), [follow]);

  const dataDir = phase.name === 'loading' || phase.name === 'failed' ? null : phase.dataDir;

  const entered = useCallback(() => follow(enterAfterUnlock(undefined, dataDir)), [follow, dataDir]);
  const reread = useCallback(() => follow(readPhase()), [follow]);
  // The vault is gone: nothing of it may stay on screen while the back end is asked what comes next.
  const erased = useCallback(() => {
    setPhase({ name: 'loading' });
    follow(readPhase());
  }, [follow]);

  // The screen locks first, so a slow or failing back end never leaves the vault showing.
  // Unsaved text goes into the vault before the lock command; the lock happens even if it cannot.
  const lockKeeping = useCallback(
    (drafts: readonly KeptDraft[]) => {
      ticket.current += 1;
      setPhase({ name: 'locked', dataDir });
      setDraftsLost(null);
      if (isMac()) void call('set_dock_badge', {}).catch(() => undefined);
      const kept =
        drafts.length === 0
          ? Promise.resolve()
          : call('save_drafts', { json: JSON.stringify(drafts) }).then(
              () => undefined,
              (reason: unknown) =>
                setDraftsLost({ labels: drafts.map((d) => d.label), reason: toCommandError(reason).message }),
            );
      void kept.then(() => lockVault()).catch(() => follow(readPhase()));
    },
    [dataDir, follow],
  );
  const lock = useCallback(() => lockKeeping([]), [lockKeeping]);

  switch (phase.name) {
    case 'loading':
      return (
        <main className="screen" data-testid="phase-loading">
          <p role="status" className="loading">
            Loading…
          </p>
        </main>
      );
    case 'failed':
      return (
        <main className="screen" data-testid="phase-failed">
          <div className="card screen-card">
            <h1>Quillbrook couldn't start</h1>
            <p className="error-box" role="alert">
              {phase.message}
            </p>
          </div>
        </main>
      );
    case 'setup':
      return <SetupScreen onCreated={entered} onRestored={reread} />;
    case 'locked':
      return <UnlockScreen onUnlocked={entered} />;
    case 'unlocked':
      return (
        <MainFrame
          dataDir={phase.dataDir}
          settings={phase.settings}
          session={phase}
          onLock={lockKeeping}
          draftsLost={draftsLost}
          onErased={erased}
          onRestored={lock}
        />
      );
  }
}
