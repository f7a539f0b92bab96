// VR&E (Chapter 31) institutional-training subsistence, published by VA.
// Later years' rates replace this table; the label says which year it is.

export const VRE_EFFECTIVE = 'October 1, 2025 (FY2026)';

export type Enrollment = 'Full-time' | 'Three-quarter' | 'Half-time';
export const ENROLLMENTS: readonly Enrollment[] = ['Full-time', 'Three-quarter', 'Half-time'];

// Monthly cents for 0, 1 and 2 dependants, and what each one above two adds.
const TABLE: Record<Enrollment, { base: readonly [number, number, number]; eachAbove: number }> = {
  'Full-time': { base: [81284, 100824, 118815], eachAbove: 8658 },
  'Three-quarter': { base: [61076, 75728, 88832], eachAbove: 6660 },
  'Half-time': { base: [40866, 50632, 59516], eachAbove: 4442 },
};

export const VRE_MAX_DEPENDANTS = 6;

export function vreMonthlyCents(enrollment: Enrollment, dependants: number): number {
  const row = TABLE[enrollment];
  const count = Math.max(0, Math.floor(dependants));
  const [none, one, two] = row.base;
  if (count === 0) return none;
  if (count === 1) return one;
  return two + (count - 2) * row.eachAbove;
}
