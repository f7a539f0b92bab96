import { describe, expect, it } from 'vitest';
import { DEFAULT_DEPENDANTS, mergeProfileText, monthlyPayInput, readPayProfile, sameBahPin, sameGiBillPin } from './payProfile';

describe('readPayProfile', () => {
  it.each([null, '', 'not json', '[1,2]', '42', 'null'])('%j gives the defaults and no pins', (text) => {
    expect(readPayProfile(text)).toEqual({ ...DEFAULT_DEPENDANTS, bah: null, giBill: null, vre: null });
  });

  it('overlays what it can read and drops what it cannot', () => {
    const profile = readPayProfile(
      JSON.stringify({
        spouse: true,
        spouseAa: true,
        childrenUnder18: 2,
        childrenSchool: 'two',
        dependentParents: 5,
        smcLevel: 'L',
        smcK: 1,
        bah: { zip: '99950', grade: 'E-1', withDependents: true },
        giBill: { zip: '99950', start: '2026-01-15', end: '2026-03-31' },
        vre: { monthlyCents: -3 },
      }),
    );
    expect(profile).toEqual({
      spouse: true,
      spouseAa: true,
      childrenUnder18: 2,
      childrenSchool: 0,
      dependentParents: 0,
      smcLevel: 'L',
      smcK: 1,
      bah: { zip: '99950', grade: 'E-1', withDependents: true },
      giBill: { zip: '99950', start: '2026-01-15', end: '2026-03-31', pct: 100 },
      vre: null,
    });
  });

  it('never reads aid and attendance without a spouse', () => {
    expect(readPayProfile('{"spouse":false,"spouseAa":true}').spouseAa).toBe(false);
  });
});

it('merges changed keys into the stored object and keeps the rest', () => {
  const stored = JSON.stringify({ spouse: true, bah: { zip: '99950', grade: 'E-1', withDependents: true }, later: 1 });
  expect(JSON.parse(mergeProfileText(stored, { childrenUnder18: 3, bah: null }))).toEqual({
    spouse: true,
    bah: null,
    later: 1,
    childrenUnder18: 3,
  });
  expect(JSON.parse(mergeProfileText('garbage', { smcK: 2 }))).toEqual({ smcK: 2 });
});

it('sends no SMC level as null to monthly_pay', () => {
  expect(monthlyPayInput(70, DEFAULT_DEPENDANTS)).toEqual({ combined: 70, ...DEFAULT_DEPENDANTS, smcLevel: null });
  expect(monthlyPayInput(0, { ...DEFAULT_DEPENDANTS, smcLevel: 'O/P' }).smcLevel).toBe('O/P');
});

describe('pins are equal only when every value is', () => {
  const bah = { zip: '99950', grade: 'E-1', withDependents: true };
  const term = { zip: '99950', start: '2026-01-15', end: '2026-03-31', pct: 100 };
  it.each([
    [null, false],
    [bah, true],
    [{ ...bah, zip: '99951' }, false],
    [{ ...bah, grade: 'E-2' }, false],
    [{ ...bah, withDependents: false }, false],
  ])('BAH pin %j', (pinned, same) => {
    expect(sameBahPin(pinned, bah)).toBe(same);
  });
  it.each([
    [null, false],
    [term, true],
    [{ ...term, start: '2026-01-16' }, false],
    [{ ...term, end: '2026-04-01' }, false],
    [{ ...term, pct: 90 }, false],
    [{ ...term, zip: '00501' }, false],
  ])('GI Bill pin %j', (pinned, same) => {
    expect(sameGiBillPin(pinned, term)).toBe(same);
  });
});
