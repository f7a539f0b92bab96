import { Screen } from '../../shell/Screen';

export function MainFrame() {
  return <Screen testId="phase-unlocked" title="Quillbrook" />;
}
