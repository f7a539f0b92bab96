import { describe, expect, it } from 'vitest';
import { bahResultLine, payBreakdownLine } from './benefitLines';
import type { PayBreakdown } from './records';

const pay = (over: Partial<PayBreakdown>): PayBreakdown => ({
  monthlyCents: 0,
  baseCents: 0,
  baseLabel: '70% basic rate',
  dependentsCents: 0,
  smcKCents: 0,
  smcKExcluded: false,
  effective: 'December 1, 2025',
  ...over,
});

describe('payBreakdownLine', () => {
  it.each([
    ['base only', pay({ baseCents: 180845 }), 70, '', '70% basic rate: $1,808.45'],
    ['dependants', pay({ baseCents: 180845, dependentsCents: 38900 }), 70, '', '70% basic rate: $1,808.45 · dependents +$389.00'],
    [
      'SMC-K added',
      pay({ baseLabel: 'SMC-L rate', baseCents: 490083, dependentsCents: 21959, smcKCents: 13987 }),
      100,
      'L',
      'SMC-L rate: $4,900.83 · dependents +$219.59 · SMC-K +$139.87',
    ],
    [
      'SMC-K excluded',
      pay({ baseLabel: 'SMC-O/P rate', baseCents: 687712, smcKExcluded: true }),
      0,
      'O/P',
      "SMC-O/P rate: $6,877.12 · SMC-K isn't added on top of this SMC level (per VA)",
    ],
    [
      'below 30 % without SMC',
      pay({ baseLabel: '20% basic rate', baseCents: 35000 }),
      20,
      '',
      '20% basic rate: $350.00 · dependent additions apply from 30% up',
    ],
  ])('%s', (_, breakdown, combined, smc, line) => {
    expect(payBreakdownLine(breakdown, combined, smc)).toBe(line);
  });
});

describe('bahResultLine', () => {
  const result = { mha: 'AK400', mhaName: 'KETCHIKAN, AK', grade: 'E-1', withDependents: true, monthlyCents: 264600, effective: 'January 1, 2026' };
  it('names the area, grade and dependants', () => {
    expect(bahResultLine(result)).toBe('KETCHIKAN, AK (AK400) · E-1 with dependents · rates effective January 1, 2026');
    expect(bahResultLine({ ...result, withDependents: false })).toContain('E-1 without dependents');
  });
  it('adds the GI Bill note only for E-5 with dependants', () => {
    expect(bahResultLine({ ...result, grade: 'E-5' })).toMatch(/ · E-5 with dependents is the rate the Post-9\/11 GI Bill/);
    expect(bahResultLine({ ...result, grade: 'E-5', withDependents: false })).not.toMatch(/GI Bill/);
  });
});
