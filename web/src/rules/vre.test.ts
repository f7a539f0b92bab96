import { expect, it } from 'vitest';
import { vreMonthlyCents } from './vre';

it.each([
  ['Full-time', 0, 81284],
  ['Full-time', 2, 118815],
  ['Full-time', 3, 118815 + 8658],
  ['Full-time', 6, 118815 + 4 * 8658],
  ['Three-quarter', 1, 75728],
  ['Three-quarter', 5, 88832 + 3 * 6660],
  ['Half-time', 4, 59516 + 2 * 4442],
] as const)('%s with %i dependants is %i cents', (enrollment, dependants, cents) => {
  expect(vreMonthlyCents(enrollment, dependants)).toBe(cents);
});
