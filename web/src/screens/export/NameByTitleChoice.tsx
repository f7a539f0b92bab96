import { rememberNameCopiesByTitle } from '../../rules/preferences';
import { Checkbox } from '../../ui';

/** The export and handoff dialogs' choice of copy names, remembered for next time. */
export function NameByTitleChoice({ checked, onChange }: { checked: boolean; onChange: (on: boolean) => void }) {
  return (
    <Checkbox
      checked={checked}
      onChange={(on) => {
        rememberNameCopiesByTitle(localStorage, on);
        onChange(on);
      }}
    >
      <strong>Name copies by their titles</strong>{' '}
      <span className="muted">For example "Nexus letter.pdf" instead of "Scan 0001.pdf". Otherwise each copy keeps its file name.</span>
    </Checkbox>
  );
}
