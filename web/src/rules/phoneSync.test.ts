import { describe, expect, it } from 'vitest';
import { isLoopbackHost, readPhoneEvent, stepAfterEvent, syncOutcome, type PairingStep } from './phoneSync';

describe('phone sync rules', () => {
  it.each([
    [{ inserted: 0, updated: 0, deleted: 0 }, 'Sync finished. Nothing new came from your phone: both were already up to date.'],
    [{ inserted: 1, updated: 0, deleted: 0 }, 'Sync finished. From your phone: 1 record added, 0 records updated, 0 records removed.'],
    [{ inserted: 3, updated: 2, deleted: 1 }, 'Sync finished. From your phone: 3 records added, 2 records updated, 1 record removed.'],
  ])('words the outcome %j', (counts, text) => {
    expect(syncOutcome(counts)).toBe(text);
  });

  it.each([
    ['127.0.0.1', true],
    ['127.1.2.3', true],
    ['::1', true],
    ['192.168.1.20', false],
    ['10.0.0.127', false],
  ])('host %s is loopback: %s', (host, loopback) => {
    expect(isLoopbackHost(host)).toBe(loopback);
  });

  it.each([
    [{ stage: 'sas', sas: '012345' }, { stage: 'sas', sas: '012345' }],
    [{ stage: 'error', message: 'handshake' }, { stage: 'error', message: 'handshake' }],
    [{ stage: 'sas', sas: 12345 }, null],
    [{ stage: 'other' }, null],
    ['sas', null],
    [null, null],
  ])('reads the event %j', (payload, event) => {
    expect(readPhoneEvent(payload)).toEqual(event);
  });

  it('only a pairing waiting for the phone follows an event', () => {
    const offer: PairingStep = { step: 'offer', offer: { qrSvg: '<svg/>', host: '192.168.1.2', port: 5 } };
    expect(stepAfterEvent(offer, { stage: 'sas', sas: '123456' })).toEqual({ step: 'code', code: '123456' });
    expect(stepAfterEvent(offer, { stage: 'error', message: 'handshake' })).toEqual({ step: 'failed', message: 'handshake' });
    for (const other of [{ step: 'idle' }, { step: 'syncing' }, { step: 'code', code: '1' }] as PairingStep[]) {
      expect(stepAfterEvent(other, { stage: 'sas', sas: '999999' })).toBe(other);
    }
  });
});
