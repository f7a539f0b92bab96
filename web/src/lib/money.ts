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
