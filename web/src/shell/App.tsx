import { useCallback, useEffect, useRef, useState } from 'react';
import { call } from '../lib/commands';
import { useAlive } from '../lib/hooks';
import { isMac } from '../lib/platform';
import { lockVault } from '../lib/vault';
import { SetupScreen } from '../screens/setup/SetupScreen';
import { UnlockScreen } from '../screens/unlock/UnlockScreen';
import { MainFrame } from './MainFrame';
import { enterAfterUnlock, readPhase, startupOnce, type Phase } from './phase';

export function App() {
  const [phase, setPhase] = useState<Phase>({ name: 'loading' });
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
  const lock = useCallback(() => {
    ticket.current += 1;
    setPhase({ name: 'locked', dataDir });
    if (isMac()) void call('set_dock_badge', {}).catch(() => undefined);
    lockVault().catch(() => follow(readPhase()));
  }, [dataDir, follow]);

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
          onLock={lock}
          onErased={erased}
          onRestored={lock}
        />
      );
  }
}
