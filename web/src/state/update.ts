// The program update, through the host's updater: a check, then a download
// that reports its progress as events and ends with the program restarting.
import { useCallback, useEffect, useRef, useState } from 'react';
import { onEvent, toCommandError } from '../bridge/bridge';
import { hostCall } from '../bridge/commands';
import { useAlive } from './hooks';

export type UpdateState =
  | { name: 'idle' }
  | { name: 'checking' }
  | { name: 'none' }
  | { name: 'available'; version: string }
  | { name: 'installing'; percent: number | null }
  | { name: 'error'; message: string };

export const PROGRESS_EVENT = 'update://progress';

export type ProgressStep =
  | { kind: 'started'; contentLength: number | null }
  | { kind: 'progress'; chunkLength: number }
  | { kind: 'finished' };

function positive(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null;
}

/**
 * Reads one progress event. The host sends Started (with the download's
 * size when it knows it), Progress (with the bytes of one chunk) and
 * Finished, as `{event, data}`; a flat object with `kind` is read the same way.
 */
export function readProgress(payload: unknown): ProgressStep | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const record = payload as Record<string, unknown>;
  const name = String(record.event ?? record.kind ?? record.type ?? '').toLowerCase();
  const data = (typeof record.data === 'object' && record.data !== null ? record.data : record) as Record<string, unknown>;
  if (name === 'started') return { kind: 'started', contentLength: positive(data.contentLength) };
  if (name === 'progress') {
    const chunk = positive(data.chunkLength);
    return chunk === null ? null : { kind: 'progress', chunkLength: chunk };
  }
  if (name === 'finished') return { kind: 'finished' };
  return null;
}

/** Percent of the download so far, or null while its size is unknown. */
export function downloadPercent(received: number, contentLength: number | null): number | null {
  if (contentLength === null) return null;
  return Math.min(100, Math.round((received / contentLength) * 100));
}

export function availableVersion(result: unknown): string | null {
  if (typeof result !== 'object' || result === null) return null;
  const version = (result as Record<string, unknown>).version;
  return typeof version === 'string' && version.trim() !== '' ? version : null;
}

export function useUpdater() {
  const [state, setState] = useState<UpdateState>({ name: 'idle' });
  const alive = useAlive();
  const stopListening = useRef<(() => void) | null>(null);

  useEffect(() => () => stopListening.current?.(), []);

  const check = useCallback(async () => {
    setState({ name: 'checking' });
    try {
      const version = availableVersion(await hostCall('update_check'));
      if (alive()) setState(version === null ? { name: 'none' } : { name: 'available', version });
    } catch (reason) {
      if (alive()) setState({ name: 'error', message: toCommandError(reason).message });
    }
  }, [alive]);

  const install = useCallback(async () => {
    setState({ name: 'installing', percent: null });
    let length: number | null = null;
    let received = 0;
    stopListening.current?.();
    stopListening.current = onEvent(PROGRESS_EVENT, (payload) => {
      const step = readProgress(payload);
      if (step === null || !alive()) return;
      if (step.kind === 'started') length = step.contentLength;
      else if (step.kind === 'progress') {
        received += step.chunkLength;
        setState({ name: 'installing', percent: downloadPercent(received, length) });
      }
    });
    try {
      await hostCall('update_install');
      if (alive()) setState({ name: 'installing', percent: 100 });
    } catch (reason) {
      if (alive()) setState({ name: 'error', message: toCommandError(reason).message });
    } finally {
      stopListening.current?.();
      stopListening.current = null;
    }
  }, [alive]);

  return { state, check, install };
}

let version: Promise<string | null> | null = null;

/** The program's version, asked once per page; null when the host cannot tell. */
export function appVersion(): Promise<string | null> {
  version ??= hostCall('app_version').then(
    (value) => (typeof value === 'string' && value !== '' ? value : null),
    () => null,
  );
  return version;
}

export function useAppVersion(): string | null {
  const [value, setValue] = useState<string | null>(null);
  const alive = useAlive();
  useEffect(() => {
    void appVersion().then((text) => {
      if (alive()) setValue(text);
    });
  }, [alive]);
  return value;
}
