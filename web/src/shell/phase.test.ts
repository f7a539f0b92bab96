import { describe, expect, it, vi } from 'vitest';
import { CommandError } from '../bridge/bridge';
import type { VaultStatus } from '../bridge/vault';
import { enterAfterUnlock, startupPhase, type LifecycleCommands } from './phase';

const locked: VaultStatus = { initialized: true, unlocked: false, dataDir: '/home/v/vault' };
const open: VaultStatus = { ...locked, unlocked: true };
const settings = { autoLockMinutes: 5, lastBackupAt: null };
/** What the bridge makes of the back end's refusal of a command it does not carry yet. */
const absent = (name: string) => new CommandError('internal', `command \`${name}\` is not available yet`);

/** A back end whose answers are given per command; each status answer is used once, the last repeats. */
function backEnd(script: {
  status: Array<VaultStatus | Error>;
  remember?: boolean | Error;
  unlock?: null | Error;
  settings?: typeof settings | Error;
}) {
  const statuses = [...script.status];
  const answer = <T,>(value: T | Error | undefined, fallback: T) =>
    value instanceof Error ? Promise.reject(value) : Promise.resolve(value === undefined ? fallback : value);
  const commands = {
    appStatus: vi.fn(() => answer(statuses.length > 1 ? statuses.shift() : statuses[0], locked)),
    rememberStatus: vi.fn(() => answer(script.remember, false)),
    unlockRemembered: vi.fn(() => answer(script.unlock, null)),
    getSettings: vi.fn(() => answer(script.settings, settings)),
  } satisfies LifecycleCommands;
  return commands;
}

describe('start-up', () => {
  it.each([
    ['no vault yet', { status: [{ initialized: false, unlocked: false, dataDir: null }] }, { name: 'setup', dataDir: null }],
    ['a locked vault without remembered sign-in', { status: [locked] }, { name: 'locked', dataDir: '/home/v/vault' }],
    ['an open vault (a reload)', { status: [open] }, { name: 'unlocked', dataDir: '/home/v/vault', settings }],
    [
      'a remembered sign-in that works',
      { status: [locked, open], remember: true },
      { name: 'unlocked', dataDir: '/home/v/vault', settings },
    ],
    [
      'a remembered sign-in that fails',
      { status: [locked], remember: true, unlock: new CommandError('wrongPassword', 'The saved sign-in could not be read on this user account.') },
      { name: 'locked', dataDir: '/home/v/vault' },
    ],
    ['a back end without remembered sign-in', { status: [locked], remember: absent('remember_status') }, { name: 'locked', dataDir: '/home/v/vault' }],
    ['a status check that fails', { status: [new CommandError('io', 'No config dir: permission denied')] }, { name: 'failed', message: 'No config dir: permission denied' }],
    ['a status check refused in plain text', { status: [new Error('502 Bad Gateway')] }, { name: 'failed', message: '502 Bad Gateway' }],
  ])('%s', async (_name, script, expected) => {
    expect(await startupPhase(backEnd(script))).toEqual(expected);
  });

  it('tries the remembered sign-in only for a locked vault, and reads the settings only once open', async () => {
    const fresh = backEnd({ status: [{ initialized: false, unlocked: false, dataDir: null }], remember: true });
    await startupPhase(fresh);
    expect(fresh.rememberStatus).not.toHaveBeenCalled();
    expect(fresh.getSettings).not.toHaveBeenCalled();

    const off = backEnd({ status: [locked], remember: false });
    await startupPhase(off);
    expect(off.unlockRemembered).not.toHaveBeenCalled();
  });
});

describe('after setup or unlock', () => {
  it('reads the settings, then follows the status', async () => {
    const commands = backEnd({ status: [open] });
    expect(await enterAfterUnlock(commands)).toEqual({ name: 'unlocked', dataDir: '/home/v/vault', settings });
    expect(commands.getSettings.mock.invocationCallOrder[0]).toBeLessThan(commands.appStatus.mock.invocationCallOrder[0]!);
  });

  it('auto-locks after 10 minutes when the settings cannot be read', async () => {
    const phase = await enterAfterUnlock(backEnd({ status: [open], settings: new CommandError('database', 'Invalid auto-lock setting.') }));
    expect(phase).toMatchObject({ name: 'unlocked', settings: { autoLockMinutes: 10 } });
  });

  it('goes where the status says, even back to locked', async () => {
    expect(await enterAfterUnlock(backEnd({ status: [locked] }))).toEqual({ name: 'locked', dataDir: '/home/v/vault' });
  });

  it('stays open when the status check after a successful unlock fails', async () => {
    const phase = await enterAfterUnlock(backEnd({ status: [new CommandError('io', 'File error: gone')] }), '/v');
    expect(phase).toEqual({ name: 'unlocked', dataDir: '/v', settings });
  });
});
