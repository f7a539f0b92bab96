import { describe, expect, it } from 'vitest';
import { evidenceChecklist, type EvidenceState } from './evidence';

const present = (checks: { label: string; present: boolean }[]) => checks.filter((c) => c.present).map((c) => c.label);

it.each([
  ['nothing filed', [], [], []],
  ['an extra category counts', [{ category: 'Other', categories: ['Nexus Letters / DBQs'] }], [], ['Nexus letter / DBQ']],
  [
    'either medical records category is a current diagnosis',
    [{ category: 'Private Medical Records', categories: [] }, { category: 'VA Medical Records', categories: [] }],
    [],
    ['Current diagnosis (medical records)'],
  ],
  ['a C&P exam appointment', [], [{ apptType: 'C&P Exam' }, { apptType: 'Primary care' }], ['C&P exam']],
  ['other appointments do not', [], [{ apptType: 'c&p exam' }, { apptType: null }], []],
])('%s', (_, documents, appointments, expected) => {
  const checks = evidenceChecklist(documents, appointments);
  expect(checks).toHaveLength(7);
  expect(present(checks)).toEqual(expected);
});

describe('what the vault holds filed elsewhere', () => {
  const doc = (category: string) => ({ category, categories: [category] });
  const vault = [doc('DD-214 / Separation Docs'), doc('Buddy/Lay Statements'), doc('Personal Statements'), doc('Service Treatment Records')];
  const stateOf = (checks: { label: string; state: EvidenceState }[]) => Object.fromEntries(checks.map((c) => [c.label, c.state]));

  it('separation papers and service records count for every condition; the rest are "elsewhere", not missing', () => {
    expect(stateOf(evidenceChecklist([], [], vault))).toEqual({
      'DD-214 / separation docs': 'gathered',
      'Service treatment records': 'gathered',
      'Current diagnosis (medical records)': 'missing',
      'Nexus letter / DBQ': 'missing',
      'Buddy / lay statement': 'elsewhere',
      'Personal statement': 'elsewhere',
      'C&P exam': 'missing',
    });
  });

  it('a statement filed under the condition is gathered there', () => {
    const checks = evidenceChecklist([doc('Buddy/Lay Statements')], [], vault);
    expect(stateOf(checks)['Buddy / lay statement']).toBe('gathered');
    expect(checks.filter((c) => c.present).map((c) => c.label)).toEqual([
      'DD-214 / separation docs',
      'Service treatment records',
      'Buddy / lay statement',
    ]);
  });
});
