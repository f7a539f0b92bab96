import { describe, expect, it } from 'vitest';
import { stepByKey } from './keySteps';

describe('stepByKey', () => {
  it.each([
    ['ArrowLeft', 2, 4, 1],
    ['ArrowLeft', 0, 4, 0],
    ['ArrowRight', 2, 4, 3],
    ['ArrowRight', 4, 4, 4],
    ['Home', 3, 4, 0],
    ['End', 0, 4, 4],
    ['ArrowUp', 2, 4, null],
    ['Enter', 2, 4, null],
  ] as const)('%s from %i of 0..%i goes to %s', (key, index, last, expected) => {
    expect(stepByKey(key, index, last)).toBe(expected);
  });
});
