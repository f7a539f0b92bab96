// The benefits summary PDF: combined rating, rated conditions and estimated
// monthly compensation from the saved ratings and the pay profile. The panel
// prints it on request and the export bundle prints it into its folder.

import { savedRatingInputs } from '../../rules/benefitChoices';
import { call, hostCall } from '../../bridge/commands';
import { formatDate, formatDateTime, toDateKey } from '../../rules/dates';
import { formatCents } from '../../rules/money';
import { monthlyPayInput } from '../../rules/payProfile';
import type { Condition, PayBreakdown } from '../../rules/records';
import { printJob, type PrintLayout } from '../../print/printJob';
import { loadPayProfile } from './payProfileStore';

export const NO_RATING = 'Add a VA rating to at least one condition first.';

export interface BenefitsSummary {
  conditions: readonly Condition[];
  combined: number;
  /** Null when the compensation could not be worked out; the section is then left out. */
  pay: PayBreakdown | null;
  generatedAt: Date;
}

/** The figures of the summary, or null when no condition has a rating. */
export async function loadBenefitsSummary(conditions: readonly Condition[], now = new Date()): Promise<BenefitsSummary | null> {
  const ratings = savedRatingInputs(conditions);
  if (ratings.length === 0) return null;
  const { combined } = await call('combined_rating', { ratings });
  let pay: PayBreakdown | null = null;
  try {
    const profile = await loadPayProfile();
    pay = await call('monthly_pay', { input: monthlyPayInput(combined, profile) });
  } catch {
    // Printed without the compensation section.
  }
  return { conditions, combined, pay, generatedAt: now };
}

export function benefitsSummaryLayout({ conditions, combined, pay, generatedAt }: BenefitsSummary): PrintLayout {
  const rated = conditions.filter((condition) => condition.vaRating !== null);
  const generated = formatDateTime(generatedAt.toISOString());
  return {
    footer: `Benefits Summary · Generated ${formatDate(toDateKey(generatedAt))}`,
    content: (
      <>
        <div>
          <h1 className="print-letterhead__title">Benefits Summary</h1>
          <p className="print-letterhead__subtitle">
            Generated {generated}
            {pay && ` · VA rates effective ${pay.effective}`}
          </p>
        </div>
        <div className="print-stats">
          <span>
            <span className="print-stat__number">{combined}%</span>
            <span className="print-stat__caption">Combined rating</span>
          </span>
          <span>
            <span className="print-stat__number">{rated.length}</span>
            <span className="print-stat__caption">Rated conditions</span>
          </span>
          {pay && (
            <span>
              <span className="print-stat__number">{formatCents(pay.monthlyCents)}</span>
              <span className="print-stat__caption">Est. monthly compensation</span>
            </span>
          )}
        </div>
        <p className="print-note">
          The ratings below were entered by the veteran from VA decision letters. The combined rating applies the
          standard VA formula to those numbers, and the monthly amount is a lookup of the published VA rate tables.
          Informational only; the official rating and amount are what VA states and pays.
        </p>
        <div className="print-condition__head">
          <span className="print-condition__name">Rated conditions</span>
          <span className="print-condition__tag">
            {rated.length} of {conditions.length} with a rating recorded
          </span>
        </div>
        {rated.length === 0 ? (
          <p>No ratings recorded yet.</p>
        ) : (
          <table className="print-table">
            <thead>
              <tr>
                <th>Condition</th>
                <th>Service connection</th>
                <th className="print-num">Rating</th>
              </tr>
            </thead>
            <tbody>
              {rated.map((condition) => (
                <tr key={condition.id}>
                  <td>{condition.name}</td>
                  <td>{condition.isServiceConnected ? 'Service-connected' : 'Not recorded'}</td>
                  <td className="print-num">{condition.vaRating}%</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <p className="print-footnote">
          Ratings as issued on the veteran&apos;s decision letters. The combined figure above is the published VA formula
          applied to these numbers, not their sum.
        </p>
        {pay && <CompensationSection pay={pay} />}
      </>
    ),
  };
}

function CompensationSection({ pay }: { pay: PayBreakdown }) {
  return (
    <>
      <div className="print-condition__head">
        <span className="print-condition__name">Monthly compensation</span>
        <span className="print-condition__tag">Published rates</span>
      </div>
      <table className="print-table">
        <tbody>
          <tr>
            <td>Base ({pay.baseLabel})</td>
            <td className="print-num">{formatCents(pay.baseCents)}</td>
          </tr>
          {pay.dependentsCents > 0 && (
            <tr>
              <td>Dependent additions</td>
              <td className="print-num">{formatCents(pay.dependentsCents)}</td>
            </tr>
          )}
          {pay.smcKCents > 0 && (
            <tr>
              <td>SMC-K</td>
              <td className="print-num">{formatCents(pay.smcKCents)}</td>
            </tr>
          )}
          <tr>
            <td>
              <strong>Total per month</strong>
            </td>
            <td className="print-num">
              <strong>{formatCents(pay.monthlyCents)}</strong>
            </td>
          </tr>
        </tbody>
      </table>
      <p className="print-footnote">
        VA rate tables effective {pay.effective}, applied to the combined rating and the dependents or SMC entered from
        the award letter.
      </p>
    </>
  );
}

export type SaveOutcome = { saved: string } | { error: string } | null;

/** Asks for a file and prints the summary into it; null when the user cancelled. */
export async function saveBenefitsSummaryPdf(conditions: readonly Condition[]): Promise<SaveOutcome> {
  const summary = await loadBenefitsSummary(conditions);
  if (summary === null) return { error: NO_RATING };
  const path = await hostCall('dialog_save', {
    title: 'Save benefits summary PDF',
    defaultPath: 'Benefits summary.pdf',
    filters: [{ name: 'PDF', extensions: ['pdf'] }],
  });
  if (!path) return null;
  const outcome = await printJob(benefitsSummaryLayout(summary), path);
  return outcome.ok ? { saved: path } : { error: outcome.message };
}
