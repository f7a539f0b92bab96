import { describe, expect, it } from 'vitest';
import { byteNumbers } from './ocrPage';

describe('byteNumbers', () => {
  it.each([
    ['empty', new Uint8Array([]), '[]'],
    ['the extremes of a byte', new Uint8Array([0, 1, 127, 128, 255]), '[0,1,127,128,255]'],
    // A view into a larger buffer, as a decoder or slice may hand over: only its own bytes count.
    ['a view at an offset', new Uint8Array([9, 9, 4, 5, 6, 9]).subarray(2, 5), '[4,5,6]'],
  ])('%s: JSON is the bytes as numbers, with no holes', (_name, bytes, json) => {
    expect(JSON.stringify(byteNumbers(bytes))).toBe(json);
  });
});
