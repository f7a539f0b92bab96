// @vitest-environment jsdom
// The SMC-K figure in the pay line is explained on the card, in words a reader sees, not only in a tooltip.
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { createDataClient, DataProvider } from '../../state/data';
import { WORDS } from '../../rules/wording';
import { PayCard } from './PayCard';

vi.mock('../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../bridge/commands')>()),
  call: async (name: string) => {
    switch (name) {
      case 'get_pay_profile':
        return JSON.stringify({ smcK: 1 });
      case 'monthly_pay':
        return {
          monthlyCents: 123456,
          baseCents: 109469,
          baseLabel: '70% rate',
          dependentsCents: 0,
          smcKCents: 13987,
          smcKExcluded: false,
          effective: 'December 1, 2025',
        };
      default:
        throw new Error(`unexpected ${name}`);
    }
  },
}));

beforeEach(() => localStorage.setItem('corvane.card.pay', '1'));
afterEach(() => {
  cleanup();
  localStorage.clear();
});

it('explains SMC-K beside the field that counts it, as visible text the field is described by', async () => {
  render(
    <DataProvider client={createDataClient()}>
      <PayCard combined={70} />
    </DataProvider>,
  );
  expect(await screen.findByTestId('pay-breakdown')).toHaveProperty('textContent', expect.stringContaining('SMC-K +$139.87'));
  const field = screen.getByRole('combobox', { name: 'SMC-K awards' });
  expect(field).toHaveProperty('value', '1');
  const hint = document.getElementById(field.getAttribute('aria-describedby')!)!;
  expect(hint.textContent).toBe(WORDS.smcK);
  expect(hint.closest('.visually-hidden, [hidden], [aria-hidden="true"]')).toBeNull();
});
