// @vitest-environment jsdom
// The service-connected tick answers at once and goes back when the save fails.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import type { Condition } from '../../rules/records';
import { ConditionRow, type RunAction } from './ConditionRow';

const backEnd = vi.hoisted(() => ({ settle: null as null | ((ok: boolean) => void), calls: [] as unknown[] }));
vi.mock('../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../bridge/commands')>()),
  call: (name: string, args: unknown) => {
    backEnd.calls.push([name, args]);
    return new Promise((resolve, reject) => {
      backEnd.settle = (ok) => (ok ? resolve(null) : reject({ kind: 'database', message: 'Database error: disk I/O error' }));
    });
  },
}));

afterEach(cleanup);

const knee: Condition = { id: 4, name: 'Knee', isServiceConnected: false, vaRating: null, bilateralLimb: null } as Condition;

function renderRow() {
  const errors: string[] = [];
  // As the conditions panel runs changes: failures go to its red box.
  const run: RunAction = (action) =>
    action().then(
      () => true,
      (reason: { message: string }) => (errors.push(reason.message), false),
    );
  render(
    <ul>
      <ConditionRow condition={knee} expanded={false} onToggle={() => undefined} run={run} />
    </ul>,
  );
  return { tick: screen.getByRole('checkbox', { name: 'Service-connected' }) as HTMLInputElement, errors };
}

it('shows the new state while saving and puts it back with the reason when the save fails', async () => {
  const { tick, errors } = renderRow();
  fireEvent.click(tick);
  expect(tick.checked).toBe(true);
  expect(backEnd.calls).toEqual([['update_condition', { id: 4, name: null, isServiceConnected: true }]]);

  backEnd.settle?.(false);
  await waitFor(() => expect(tick.checked).toBe(false));
  expect(errors).toEqual(['Database error: disk I/O error']);
});

it('keeps the new state after a save that succeeds, until the stored value catches up', async () => {
  const { tick } = renderRow();
  fireEvent.click(tick);
  backEnd.settle?.(true);
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(tick.checked).toBe(true);
});
