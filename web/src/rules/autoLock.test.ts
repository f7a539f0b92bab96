import { expect, it } from 'vitest';
import { AUTO_LOCK_CHOICES, autoLockLabel, autoLockText } from './autoLock';

it('offers seven choices, "never" last', () => {
  expect(AUTO_LOCK_CHOICES.map(autoLockLabel)).toEqual([
    '1 minute',
    '5 minutes',
    '10 minutes',
    '15 minutes',
    '30 minutes',
    '60 minutes',
    'Never (until I lock)',
  ]);
});

it('says when auto-lock is off', () => {
  expect(autoLockText(0)).toBe('Auto-lock is off. The vault stays unlocked until you lock it or close the app.');
  expect(autoLockText(5)).toBe('Lock the vault automatically after inactivity.');
});
