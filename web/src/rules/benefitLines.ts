// The one-line explanations under the compensation and BAH figures.

import { formatCents } from './money';
import type { BahResult, PayBreakdown } from './records';

const GI_BILL_CLAUSE =
  ' · E-5 with dependents is the rate the Post-9/11 GI Bill housing allowance is based on for schools in this area (the GI Bill applies rate changes on its own schedule, typically each August 1).';

/** Base, then only the clauses that apply. `smcLevel` is "" when none is chosen. */
export function payBreakdownLine(pay: PayBreakdown, combined: number, smcLevel: string): string {
  let line = `${pay.baseLabel}: ${formatCents(pay.baseCents)}`;
  if (pay.dependentsCents > 0) line += ` · dependents +${formatCents(pay.dependentsCents)}`;
  if (pay.smcKCents > 0) line += ` · SMC-K +${formatCents(pay.smcKCents)}`;
  if (pay.smcKExcluded) line += " · SMC-K isn't added on top of this SMC level (per VA)";
  if (combined < 30 && smcLevel === '') line += ' · dependent additions apply from 30% up';
  return line;
}

export function bahResultLine(result: BahResult): string {
  const line = `${result.mhaName} (${result.mha}) · ${result.grade} ${result.withDependents ? 'with' : 'without'} dependents · rates effective ${result.effective}`;
  return result.grade === 'E-5' && result.withDependents ? line + GI_BILL_CLAUSE : line;
}
