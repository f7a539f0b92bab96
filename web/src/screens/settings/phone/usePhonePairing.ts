// One pairing with the phone, from "Pair a phone" to the outcome. The back end
// keeps the port and the waiting phone; this keeps what the screen shows and
// makes sure nothing stays open once the section is gone (panel closed,
// vault locked: both unmount it).

import { useCallback, useEffect, useRef, useState } from 'react';
import { onEvent, toCommandError } from '../../../bridge/bridge';
import { call } from '../../../bridge/commands';
import { useRecordsChanged } from '../../../state/data';
import {
  holdsConnection,
  isLoopbackHost,
  readPhoneEvent,
  stepAfterEvent,
  type PairingStep,
} from '../../../rules/phoneSync';

export const PHONE_EVENT = 'sync-phone';

function cancelQuietly(): void {
  // Cancel never fails in the back end; a dropped request leaves nothing to show.
  void call('sync_phone_cancel').catch(() => undefined);
}

export function usePhonePairing() {
  const [state, setState] = useState<PairingStep>({ step: 'idle' });
  const current = useRef(state);
  const shown = useRef(true);
  const changed = useRecordsChanged();

  const move = useCallback((next: PairingStep | ((now: PairingStep) => PairingStep)) => {
    const value = typeof next === 'function' ? next(current.current) : next;
    current.current = value;
    if (shown.current) setState(value);
  }, []);

  // Listening from the start, so the event stream is open before the phone can connect.
  useEffect(() => {
    shown.current = true;
    const stop = onEvent(PHONE_EVENT, (payload) => {
      const event = readPhoneEvent(payload);
      if (event !== null) move((now) => stepAfterEvent(now, event));
    });
    return () => {
      stop();
      shown.current = false;
      if (holdsConnection(current.current.step)) cancelQuietly();
    };
  }, [move]);

  const start = useCallback(async () => {
    move({ step: 'starting' });
    try {
      const offer = await call('sync_phone_start');
      // Gone while the port opened: close it again.
      if (!shown.current) return cancelQuietly();
      if (isLoopbackHost(offer.host)) {
        cancelQuietly();
        return move({ step: 'noNetwork' });
      }
      move((now) => (now.step === 'starting' ? { step: 'offer', offer } : now));
    } catch (reason) {
      move({ step: 'failed', message: toCommandError(reason).message });
    }
  }, [move]);

  const confirm = useCallback(async () => {
    move({ step: 'syncing' });
    try {
      const counts = await call('sync_phone_confirm');
      move({ step: 'done', counts });
    } catch (reason) {
      move({ step: 'failed', message: toCommandError(reason).message });
    } finally {
      // Whatever the merge committed stays, even after a failure part-way.
      changed();
    }
  }, [changed, move]);

  const cancel = useCallback(() => {
    cancelQuietly();
    move({ step: 'idle' });
  }, [move]);

  return { state, start, confirm, cancel };
}
