import { useEffect, useId, useState } from 'react';
import { call } from '../../bridge/commands';
import { AUTO_LOCK_CHOICES, autoLockLabel, autoLockText } from '../../rules/autoLock';
import { useAlive } from '../../state/hooks';
import { getSettings } from '../../bridge/vault';

const SAVED_MS = 1500;

export interface AutoLockSectionProps {
  minutes: number;
  /** The new minutes, for the idle timer. */
  onChanged(minutes: number): void;
}

/** "Auto-lock": how long the vault may sit idle before it locks itself. */
export function AutoLockSection({ minutes, onChanged }: AutoLockSectionProps) {
  const [value, setValue] = useState(minutes);
  const [saved, setSaved] = useState(0);
  const alive = useAlive();
  const id = useId();

  useEffect(() => {
    if (saved === 0) return;
    const timer = window.setTimeout(() => setSaved(0), SAVED_MS);
    return () => window.clearTimeout(timer);
  }, [saved]);

  async function choose(next: number) {
    const before = value;
    setValue(next);
    try {
      await call('set_auto_lock_minutes', { minutes: next });
      if (!alive()) return;
      onChanged(next);
      setSaved((count) => count + 1);
    } catch {
      // No message: the choice goes back to what is stored.
      const stored = await getSettings().then((settings) => settings.autoLockMinutes, () => null);
      if (alive()) setValue(typeof stored === 'number' ? stored : before);
    }
  }

  return (
    <section className="settings-section" aria-labelledby="settings-autolock">
      <h3 id="settings-autolock">Auto-lock</h3>
      <p>{autoLockText(value)}</p>
      <label className="visually-hidden" htmlFor={id}>
        Lock after
      </label>
      <select id={id} className="settings-select" value={value} onChange={(event) => void choose(Number(event.target.value))}>
        {AUTO_LOCK_CHOICES.map((choice) => (
          <option key={choice} value={choice}>
            {autoLockLabel(choice)}
          </option>
        ))}
      </select>
      {saved > 0 && (
        <span className="success-text saved-flash" role="status">
          Saved
        </span>
      )}
    </section>
  );
}
