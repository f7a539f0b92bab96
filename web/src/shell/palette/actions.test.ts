import { describe, expect, it } from 'vitest';
import { isPaletteShortcut, matchingActions, paletteStatus } from './actions';

const ids = (text: string) => matchingActions(text).map((action) => action.id);

describe('palette filter', () => {
  it.each([
    ['', ['import', 'export', 'handoff', 'journal', 'appointments', 'conditions', 'settings', 'phone', 'lock']],
    ['LOCK', ['lock']],
    ['c&p', ['appointments']],
    ['touch id', ['settings']],
    ['backup', ['export', 'settings']],
    ['  diary ', ['journal']],
    ['files', ['import', 'export']],
    ['pay', ['conditions']],
    ['vso', ['handoff']],
    ['QR', ['phone']],
    ['mobile', ['phone']],
    ['zzz', []],
  ])('%j matches %j', (text, expected) => {
    expect(ids(text)).toEqual(expected);
  });
});

describe('palette shortcut', () => {
  const key = (over: Partial<KeyboardEvent>) => ({ key: 'k', ctrlKey: false, metaKey: false, altKey: false, ...over });
  it.each([
    ['Ctrl+K', key({ ctrlKey: true }), false, true],
    ['Ctrl+Shift+K', key({ key: 'K', ctrlKey: true }), false, true],
    ['Ctrl+Alt+K', key({ ctrlKey: true, altKey: true }), false, false],
    ['Ctrl+Meta+K', key({ ctrlKey: true, metaKey: true }), false, false],
    ['K alone', key({}), false, false],
    ['Ctrl+J', key({ key: 'j', ctrlKey: true }), false, false],
    ['Cmd+K on a Mac', key({ metaKey: true }), true, true],
    ['Ctrl+K on a Mac', key({ ctrlKey: true }), true, false],
    ['Cmd+Alt+K on a Mac', key({ metaKey: true, altKey: true }), true, false],
  ])('%s', (_name, event, mac, opens) => {
    expect(isPaletteShortcut(event, mac)).toBe(opens);
  });
});

it.each([
  [{ pending: true, results: 3, text: 'knee', searchFailed: false }, 'Searching.'],
  [{ pending: false, results: 1, text: 'knee', searchFailed: false }, '1 result.'],
  [{ pending: false, results: 7, text: 'knee', searchFailed: true }, '7 results.'],
  [{ pending: false, results: 0, text: ' knee ', searchFailed: false }, 'Nothing matches “\u2068knee\u2069”.'],
  [{ pending: false, results: 0, text: 'knee', searchFailed: true }, "The document search didn't work just now. Type to try again."],
])('palette status %j', (state, text) => {
  expect(paletteStatus(state)).toBe(text);
});
