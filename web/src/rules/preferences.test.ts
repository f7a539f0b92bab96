import { describe, expect, it } from 'vitest';
import { STORAGE_KEYS, perVaultKey, storedTheme, storedZoom } from './preferences';

const storage = (values: Record<string, string>) => ({ getItem: (key: string) => values[key] ?? null });

describe('stored preferences fall back to their defaults', () => {
  it.each([
    [null, 100],
    ['125', 125],
    ['80', 80],
    ['95', 100],
    ['125.0', 125],
    ['abc', 100],
    ['', 100],
  ])('zoom %j reads as %d', (value, expected) => {
    expect(storedZoom(storage(value === null ? {} : { [STORAGE_KEYS.zoom]: value }))).toBe(expected);
  });

  it.each([
    [null, 'system'],
    ['dark', 'dark'],
    ['light', 'light'],
    ['Dark', 'system'],
  ])('theme %j reads as %s', (value, expected) => {
    expect(storedTheme(storage(value === null ? {} : { [STORAGE_KEYS.theme]: value }))).toBe(expected);
  });

  it('a storage that throws reads as the defaults', () => {
    const broken = {
      getItem: () => {
        throw new DOMException('denied', 'SecurityError');
      },
    };
    expect([storedZoom(broken), storedTheme(broken)]).toEqual([100, 'system']);
  });
});

it('per-vault keys carry the data directory, and none without one', () => {
  expect(perVaultKey(STORAGE_KEYS.welcomeDismissed, '/home/v/vault')).toBe('corvane.welcomeDismissed:/home/v/vault');
  expect(perVaultKey(STORAGE_KEYS.welcomeDismissed, null)).toBe('corvane.welcomeDismissed');
});
