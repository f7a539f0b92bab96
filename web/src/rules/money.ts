// Money travels as whole US cents in integers and is only turned into
// dollars for display, with integer arithmetic so that no amount is ever
// rounded through binary floating point.

export interface MoneyOptions {
  /** Drop the cents when they are zero ("$1,234" rather than "$1,234.00"). */
  trimZeroCents?: boolean;
}

function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

/** "$1,234.56" for 123456; "-$0.05" for -5; "—" for a value that is not a whole number. */
export function formatCents(cents: number | bigint | null | undefined, options: MoneyOptions = {}): string {
  if (cents === null || cents === undefined) return '—';
  if (typeof cents === 'number' && !Number.isSafeInteger(cents)) return '—';
  const value = BigInt(cents);
  const negative = value < 0n;
  const magnitude = negative ? -value : value;
  const dollars = groupThousands((magnitude / 100n).toString());
  const rest = magnitude % 100n;
  const text = options.trimZeroCents && rest === 0n ? `$${dollars}` : `$${dollars}.${rest.toString().padStart(2, '0')}`;
  return negative ? `-${text}` : text;
}

/** Whole cents as a plain amount for an input field: 81284 → "812.84". */
export function centsToAmount(cents: number): string {
  const sign = cents < 0 ? '-' : '';
  const magnitude = Math.abs(Math.trunc(cents));
  return `${sign}${Math.floor(magnitude / 100)}.${String(magnitude % 100).padStart(2, '0')}`;
}

/**
 * A typed dollar amount ("812.84", "900", "12.5") as whole cents, rounding a
 * third decimal half up; null for anything else. Worked on the digits so
 * "812.845" is 81285, not the 81284 that binary floating point would give.
 */
export function amountToCents(text: string): number | null {
  const match = /^(\d*)(?:\.(\d*))?$/.exec(text.trim());
  if (!match || (match[1] === '' && (match[2] ?? '') === '')) return null;
  const fraction = (match[2] ?? '').padEnd(3, '0');
  const cents = Number(match[1] || '0') * 100 + Number(fraction.slice(0, 2)) + (Number(fraction[2]) >= 5 ? 1 : 0);
  return Number.isSafeInteger(cents) ? cents : null;
}
