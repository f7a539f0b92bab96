import { describe, expect, it } from 'vitest';
import { STORAGE_KEYS, storedZoom } from './preferences';
import { nearestTextSize, zoomPlan } from './zoom';

describe('text size', () => {
  it.each([
    [90, 'Compact'],
    [80, 'Compact'],
    [100, 'Normal'],
    [110, 'Normal'],
    [125, 'Large'],
    [150, 'Extra large'],
    // Halfway between two offered sizes: the smaller one.
    [175, 'Extra large'],
    [200, 'Huge'],
  ])('stored %d highlights %s', (percent, name) => {
    expect(nearestTextSize(percent).name).toBe(name);
  });

  it('a stored 95 counts as 100', () => {
    expect(nearestTextSize(storedZoom({ getItem: (key) => (key === STORAGE_KEYS.zoom ? '95' : null) })).name).toBe('Normal');
  });

  it('the desktop window zooms through the host, a browser tab with CSS', () => {
    expect(zoomPlan(125, 'quillbrook:')).toEqual({ hostFactor: 1.25, cssZoom: '', titleBarInset: 62 });
    expect(zoomPlan(125, 'http:')).toEqual({ hostFactor: null, cssZoom: '1.25', titleBarInset: 62 });
    expect(zoomPlan(100, 'http:').cssZoom).toBe('');
  });

  it.each([
    [90, 87],
    [100, 78],
    [200, 39],
    // Never below 24 pixels.
    [400, 24],
  ])('title-bar inset at %d%% is %d px', (percent, inset) => {
    expect(zoomPlan(percent, 'quillbrook:').titleBarInset).toBe(inset);
  });
});
