import { expect, it } from 'vitest';
import { evidenceChecklist } from './evidence';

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
