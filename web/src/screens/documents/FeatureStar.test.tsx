// @vitest-environment jsdom
// The star flips at once and goes back when pinning fails.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { FeatureStar } from './FeatureStar';

afterEach(cleanup);

function renderStar() {
  const saves: Array<(ok: boolean) => void> = [];
  const onToggle = () =>
    new Promise<void>((resolve, reject) => saves.push((ok) => (ok ? resolve() : reject(new Error('disk full')))));
  render(<FeatureStar title="DD-214" featured={false} onToggle={onToggle} />);
  return { star: () => screen.getByRole('button', { name: /DD-214/ }), saves };
}

it('shows the star pinned while saving and puts it back when the save fails', async () => {
  const { star, saves } = renderStar();
  fireEvent.click(star());
  expect(star().getAttribute('aria-pressed')).toBe('true');
  expect(star().textContent).toBe('★');
  expect(saves).toHaveLength(1);

  saves[0]?.(false);
  await waitFor(() => expect(star().getAttribute('aria-pressed')).toBe('false'));
  expect(star().textContent).toBe('☆');
});

it('keeps the star pinned after a save that succeeds, until the stored list catches up', async () => {
  const { star, saves } = renderStar();
  fireEvent.click(star());
  saves[0]?.(true);
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(star().getAttribute('aria-pressed')).toBe('true');
});
