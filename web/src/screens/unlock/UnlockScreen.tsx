import { Screen } from '../../shell/Screen';

export function UnlockScreen() {
  return (
    <Screen testId="phase-locked" title="Quillbrook is locked">
      <p>Enter your master password to open your vault.</p>
    </Screen>
  );
}
