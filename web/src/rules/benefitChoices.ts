// The fixed lists of the benefits screens.

export const RATING_CHOICES: readonly number[] = [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100];

export type Limb = 'left-arm' | 'right-arm' | 'left-leg' | 'right-leg';

export const LIMBS: ReadonlyArray<{ value: Limb; label: string; short: string }> = [
  { value: 'left-arm', label: 'Left arm', short: 'L arm' },
  { value: 'right-arm', label: 'Right arm', short: 'R arm' },
  { value: 'left-leg', label: 'Left leg', short: 'L leg' },
  { value: 'right-leg', label: 'Right leg', short: 'R leg' },
];

export function limbShort(limb: string | null | undefined): string | null {
  return LIMBS.find((entry) => entry.value === limb)?.short ?? null;
}

export function asLimb(value: string): Limb | null {
  return LIMBS.some((entry) => entry.value === value) ? (value as Limb) : null;
}

export const SMC_LEVELS: readonly string[] = ['L', 'L 1/2', 'M', 'M 1/2', 'N', 'N 1/2', 'O/P', 'R.1', 'R.2/T', 'S'];

/** The pay grades in the column order of the BAH tables. */
export const PAY_GRADES: readonly string[] = [
  'E-1', 'E-2', 'E-3', 'E-4', 'E-5', 'E-6', 'E-7', 'E-8', 'E-9',
  'W-1', 'W-2', 'W-3', 'W-4', 'W-5',
  'O-1E', 'O-2E', 'O-3E',
  'O-1', 'O-2', 'O-3', 'O-4', 'O-5', 'O-6', 'O-7', 'O-8', 'O-9', 'O-10',
];
export const DEFAULT_GRADE = 'E-5';

export const GI_BILL_PERCENTAGES: readonly number[] = [100, 90, 80, 70, 60, 50];

/** Keeps only the digits of a typed ZIP, at most five. */
export function zipDigits(text: string): string {
  return text.replace(/\D/g, '').slice(0, 5);
}

/** The saved ratings of the conditions, as the inputs of `combined_rating`. */
export function savedRatingInputs(
  conditions: readonly { vaRating: number | null; bilateralLimb: string | null }[],
): { percent: number; limb: Limb | null }[] {
  return conditions.flatMap((condition) =>
    condition.vaRating === null ? [] : [{ percent: condition.vaRating, limb: asLimb(condition.bilateralLimb ?? '') }],
  );
}
