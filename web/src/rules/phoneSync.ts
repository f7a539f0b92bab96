// Phone sync as the Settings section shows it: the steps of one pairing, and
// the plain words for what came of it.

import type { SyncCounts, SyncStart } from './records';

/** Where one pairing stands on screen. */
export type PairingStep =
  | { step: 'idle' }
  | { step: 'starting' }
  | { step: 'offer'; offer: SyncStart }
  | { step: 'noNetwork' }
  | { step: 'code'; code: string }
  | { step: 'syncing' }
  | { step: 'done'; counts: SyncCounts }
  | { step: 'failed'; message: string };

/** A "sync-phone" event as the back end sends it; anything else is null. */
export type PhoneEvent = { stage: 'sas'; sas: string } | { stage: 'error'; message: string };

export function readPhoneEvent(payload: unknown): PhoneEvent | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { stage, sas, message } = payload as Record<string, unknown>;
  if (stage === 'sas' && typeof sas === 'string') return { stage, sas };
  if (stage === 'error' && typeof message === 'string') return { stage, message };
  return null;
}

/**
 * The next step after an event. Only a pairing that waits for the phone takes
 * one: a late event of a pairing already cancelled or finished changes nothing.
 */
export function stepAfterEvent(current: PairingStep, event: PhoneEvent): PairingStep {
  if (current.step !== 'offer') return current;
  return event.stage === 'sas' ? { step: 'code', code: event.sas } : { step: 'failed', message: event.message };
}

/**
 * The back end offers its loopback address when the computer has no network
 * route: a phone could never reach that.
 */
export function isLoopbackHost(host: string): boolean {
  const h = host.trim().toLowerCase();
  return h.startsWith('127.') || h === '::1' || h === 'localhost' || h === '';
}

/** Steps in which the back end holds an open port or a waiting phone. */
export function holdsConnection(step: PairingStep['step']): boolean {
  return step === 'starting' || step === 'offer' || step === 'code';
}

function records(n: number): string {
  return n === 1 ? '1 record' : `${n} records`;
}

/** What a finished sync brought, in plain words. */
export function syncOutcome({ inserted, updated, deleted }: SyncCounts): string {
  if (inserted + updated + deleted === 0) return 'Sync finished. Nothing new came from your phone: both were already up to date.';
  return (
    `Sync finished. From your phone: ${records(inserted)} added, ${records(updated)} updated, ` +
    `${records(deleted)} removed.`
  );
}
