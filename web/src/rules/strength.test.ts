import { describe, expect, it } from 'vitest';
import {
  SUGGEST_COMMON,
  SUGGEST_LENGTH,
  SUGGEST_MIX,
  TOO_SHORT,
  acceptableNewPassword,
  passwordStrength,
  strengthLine,
} from './strength';

describe('password strength', () => {
  it.each([
    // password, score, label, suggestions
    ['', 0, 'Empty', []],
    ['abcdefgh', 1, 'Very weak', [SUGGEST_MIX, SUGGEST_COMMON]],
    ['aaaaaaaaaaaa', 1, 'Very weak', [SUGGEST_MIX, SUGGEST_COMMON]],
    ['Kx7!mPqz', 2, 'Weak', []],
    ['Abcd7!mP', 1, 'Very weak', [SUGGEST_COMMON]],
    ['PASSWORD-is-long-enough-2024', 1, 'Very weak', [SUGGEST_COMMON]],
    ['QWERTYuiop12', 1, 'Very weak', [SUGGEST_COMMON]],
    ['blue canyon river lantern x', 3, 'Fair', [SUGGEST_MIX]],
    ['Kx7!mPqzLw2#', 3, 'Fair', []],
    ['Kx7!mPqzLw2#Tr5$vBn9', 4, 'Strong', []],
    ['short', 0, 'Very weak', [TOO_SHORT]],
    ['Kx7!mPq', 1, 'Very weak', [TOO_SHORT]],
  ])('%j scores %d (%s)', (password, score, label, suggestions) => {
    expect(passwordStrength(password)).toEqual({ score, label, suggestions });
  });

  it('counts characters, not UTF-16 units, for the length rules', () => {
    // Seven emoji are fourteen UTF-16 units but seven characters: still too short.
    expect(passwordStrength('😀🔒🔑😀🔒🔑😀').suggestions).toEqual([TOO_SHORT]);
    // Eleven characters, one of them astral: the 8-to-11 step, not the 12 one.
    expect(passwordStrength('Kx7!mPqzLw😀').score).toBe(2);
  });

  it('reads classes beyond ASCII', () => {
    expect(passwordStrength('Éclairs über 12').suggestions).not.toContain(SUGGEST_MIX);
  });

  it('the meter line shows the label and only the first suggestion', () => {
    expect(strengthLine(passwordStrength('abcdefgh'))).toBe(`Strength: Very weak — ${SUGGEST_MIX}`);
    expect(strengthLine(passwordStrength('Kx7!mPqz'))).toBe('Strength: Weak');
    expect(strengthLine(passwordStrength('pass'))).toBe(`Strength: Very weak — ${TOO_SHORT}`);
    expect(strengthLine(passwordStrength('abc'))).not.toContain(SUGGEST_LENGTH);
  });
});

describe('a new password is accepted', () => {
  it.each([
    ['Kx7!mPqz', 'Kx7!mPqz', true],
    ['Kx7!mPqz', 'Kx7!mPqZ', false],
    ['Abcd7!mP', 'Abcd7!mP', false],
    ['Kx7!mPq', 'Kx7!mPq', false],
    ['blue canyon river lantern x', 'blue canyon river lantern x', true],
  ])('%j confirmed as %j: %s', (password, confirmation, accepted) => {
    expect(acceptableNewPassword(password, confirmation)).toBe(accepted);
  });
});
