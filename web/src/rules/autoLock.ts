// The auto-lock choices of Settings. 0 means the vault stays open until it
// is locked by hand.

export const AUTO_LOCK_CHOICES = [1, 5, 10, 15, 30, 60, 0] as const;

export function autoLockLabel(minutes: number): string {
  if (minutes === 0) return 'Never (until I lock)';
  return `${minutes} minute${minutes === 1 ? '' : 's'}`;
}

export function autoLockText(minutes: number): string {
  return minutes === 0
    ? 'Auto-lock is off. The vault stays unlocked until you lock it or close the app.'
    : 'Lock the vault automatically after inactivity.';
}
