// @vitest-environment jsdom
import { cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import type { SymptomEntry } from '../../rules/records';
import { symptomSummaryLayout } from './symptomSummaryPdf';

afterEach(cleanup);

const entry = (id: number, entryDate: string, more: Partial<SymptomEntry> = {}): SymptomEntry => ({
  id,
  entryDate,
  createdAt: `${entryDate}T09:00:00Z`,
  editedAt: null,
  condition: 'Knee pain',
  relatedConditionId: null,
  severity: null,
  description: `Entry ${id}`,
  impact: null,
  durationHours: null,
  ...more,
});

it('prints each symptom with its entries oldest first, without the condition or edit times', () => {
  const entries = [
    entry(1, '2026-03-02', { severity: 6, durationHours: 2, impact: 'Missed work', editedAt: '2026-03-05T10:00:00Z' }),
    entry(2, '2026-01-10'),
    entry(3, '2026-02-01', { condition: 'Tinnitus' }),
  ];
  const layout = symptomSummaryLayout([{ id: 'k', name: 'Knee pain', createdAt: '2026-01-01T00:00:00Z' }], entries);
  render(<>{layout.content}</>);
  const section = screen.getByRole('heading', { name: 'Knee pain' }).closest('section')!;
  const printed = within(section).getAllByRole('article');
  expect(printed.map((article) => article.querySelector('p')?.textContent)).toEqual(['Entry 2', 'Entry 1']);
  expect(printed[0]!.querySelector('.print-entry__details')).toBeNull();
  expect(printed[1]!.querySelector('.print-entry__details')?.textContent).toBe('Severity 6/10 · 2 hr');
  expect(printed[1]!.textContent).toContain('Impact: Missed work');
  expect(printed[1]!.textContent).not.toContain('last edited');
  expect(section.textContent).not.toContain('Tinnitus');
});
