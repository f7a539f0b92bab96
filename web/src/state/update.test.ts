import { expect, it } from 'vitest';
import { availableVersion, downloadPercent, readProgress } from './update';

it('reads the updater progress events', () => {
  expect(readProgress({ event: 'Started', data: { contentLength: 2048 } })).toEqual({ kind: 'started', contentLength: 2048 });
  expect(readProgress({ event: 'Started', data: {} })).toEqual({ kind: 'started', contentLength: null });
  expect(readProgress({ kind: 'progress', chunkLength: 512 })).toEqual({ kind: 'progress', chunkLength: 512 });
  expect(readProgress({ event: 'Finished' })).toEqual({ kind: 'finished' });
  expect([readProgress('Progress'), readProgress({ event: 'Progress', data: { chunkLength: -1 } })]).toEqual([null, null]);
});

it('shows a percentage only when the size is known, rounded and never past 100', () => {
  expect([downloadPercent(512, 2048), downloadPercent(1, 3), downloadPercent(4096, 2048), downloadPercent(512, null)]).toEqual([
    25, 33, 100, null,
  ]);
});

it('an update is offered only with a version', () => {
  expect([availableVersion({ version: '0.2.0' }), availableVersion(null), availableVersion({ version: '' }), availableVersion({})]).toEqual([
    '0.2.0', null, null, null,
  ]);
});
