import { Screen } from '../../shell/Screen';

export function SetupScreen() {
  return (
    <Screen testId="phase-setup" title="Welcome to Quillbrook">
      <p>
        Your entire claims file, organized and encrypted, on your own computer. Everything stays on this
        machine. No cloud, no accounts, no tracking.
      </p>
    </Screen>
  );
}
