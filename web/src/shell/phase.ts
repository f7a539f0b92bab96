import { toCommandError } from '../lib/bridge';
import { appStatus, type VaultStatus } from '../lib/vault';

export type Phase =
  | { name: 'loading' }
  | { name: 'setup' | 'locked' | 'unlocked'; dataDir: string | null }
  | { name: 'failed'; message: string };

export function phaseOf(status: VaultStatus): Phase {
  const name = !status.initialized ? 'setup' : status.unlocked ? 'unlocked' : 'locked';
  return { name, dataDir: status.dataDir };
}

export async function readPhase(): Promise<Phase> {
  try {
    return phaseOf(await appStatus());
  } catch (reason) {
    return { name: 'failed', message: toCommandError(reason).message };
  }
}

let startup: Promise<Phase> | null = null;

/**
 * The phase at start-up. Shared, so a component rendered twice (React's
 * strict mode does it on purpose) still asks the back end only once.
 */
export function startupPhase(): Promise<Phase> {
  startup ??= readPhase();
  return startup;
}
