import { useEffect, useState } from 'react';
import { SetupScreen } from '../screens/setup/SetupScreen';
import { UnlockScreen } from '../screens/unlock/UnlockScreen';
import { MainFrame } from '../screens/main/MainFrame';
import { startupPhase, type Phase } from './phase';

export function App() {
  const [phase, setPhase] = useState<Phase>({ name: 'loading' });

  useEffect(() => {
    let shown = true;
    void startupPhase().then((next) => {
      // A result that arrives after this component went away is dropped.
      if (shown) setPhase(next);
    });
    return () => {
      shown = false;
    };
  }, []);

  switch (phase.name) {
    case 'loading':
      return (
        <main className="centered" data-testid="phase-loading">
          <p role="status">Loading…</p>
        </main>
      );
    case 'failed':
      return (
        <main className="centered" data-testid="phase-failed">
          <div className="card">
            <h1>Quillbrook couldn't start</h1>
            <p className="error" role="alert">
              {phase.message}
            </p>
          </div>
        </main>
      );
    case 'setup':
      return <SetupScreen />;
    case 'locked':
      return <UnlockScreen />;
    case 'unlocked':
      return <MainFrame />;
  }
}
