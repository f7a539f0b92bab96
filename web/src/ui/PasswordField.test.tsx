// @vitest-environment jsdom
// Password fields say when Caps Lock is on, and stop saying it once it is off or the field is left.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { PasswordField } from './Field';

afterEach(cleanup);

it('warns while Caps Lock is on', () => {
  render(<PasswordField label="Master password" value="" onChange={() => undefined} />);
  const field = screen.getByLabelText('Master password');
  const warning = () => screen.queryByText('Caps Lock is on.');

  fireEvent.keyDown(field, { key: 'A', modifierCapsLock: true });
  expect(warning()).not.toBeNull();
  fireEvent.keyUp(field, { key: 'CapsLock', modifierCapsLock: false });
  expect(warning()).toBeNull();
  fireEvent.keyDown(field, { key: 'A', modifierCapsLock: true });
  fireEvent.blur(field);
  expect(warning()).toBeNull();
});
