// Reading and writing the pay profile. Several cards write different keys of
// the same stored object (the compensation card its dependants, the housing
// card its pins), and each write reads the stored text first; the writes are
// queued so that two of them never read the same old text and lose a change.

import { call } from '../../bridge/commands';
import { DEFAULT_DEPENDANTS, mergeProfileText, readPayProfile, type PayProfile, type PayProfileChanges } from '../../rules/payProfile';

let queue: Promise<unknown> = Promise.resolve();

/** Merges `changes` into the stored profile. */
export function savePayProfile(changes: PayProfileChanges): Promise<void> {
  const write = queue.then(async () => {
    const stored = await call('get_pay_profile');
    await call('set_pay_profile', { json: mergeProfileText(stored, changes) });
  });
  queue = write.catch(() => undefined);
  return write;
}

/** The stored profile over the defaults; a failed read gives the defaults (it is optional data). */
export async function loadPayProfile(): Promise<PayProfile> {
  // Wait for queued writes so a card opened right after a change reads it.
  await queue;
  try {
    return readPayProfile(await call('get_pay_profile'));
  } catch {
    return { ...DEFAULT_DEPENDANTS, bah: null, giBill: null, vre: null };
  }
}
