// Commands that this build of the back end does not carry yet are refused by
// the bridge with a plain text naming them. Callers that can live without a
// feature treat that refusal as "not there" instead of as a failure.
import { toCommandError } from './bridge';

const NOT_AVAILABLE = /^command `[a-z_]+` is not available yet$/;

export function isFeatureAbsent(reason: unknown): boolean {
  const error = toCommandError(reason);
  return error.kind === 'internal' && NOT_AVAILABLE.test(error.message.trim());
}

/** Runs a read; a missing command gives `fallback`, any other failure is passed on. */
export async function unlessAbsent<T>(read: () => Promise<T>, fallback: T): Promise<T> {
  try {
    return await read();
  } catch (reason) {
    if (isFeatureAbsent(reason)) return fallback;
    throw reason;
  }
}
