import { savedRatingInputs } from '../../rules/benefitChoices';
import { useCommand } from '../../state/data';
import { formatDate } from '../../rules/dates';
import { formatCents } from '../../rules/money';
import { monthlyPayInput, readPayProfile } from '../../rules/payProfile';
import { giBillMonthlyCents } from '../../rules/termEstimate';
import { useFrame } from '../../frame/frame';
import { RatingRing } from './RatingRing';
import './dashboardCards.css';

const FAILED =
  "Couldn't load your benefits summary right now. Open Conditions to review your ratings, or try again in a moment.";
const NOTHING_YET =
  'Enter your VA ratings in Benefits & conditions to see your combined rating and estimated monthly pay here.';

interface Housing {
  cents: number;
  label: string;
  sub: string;
}

/** Dashboard card: combined rating, estimated monthly pay and the pinned housing figure. */
export function BenefitsSummaryCard() {
  const frame = useFrame();
  const conditions = useCommand('list_conditions', {});
  const stored = useCommand('get_pay_profile', {});
  const profile = readPayProfile(stored.data);
  const loaded = conditions.data !== undefined && stored.data !== undefined;
  const bah = profile.bah;
  const term = profile.giBill;
  const wantsBah = loaded && !!bah?.zip;
  const wantsTerm = loaded && !!(term?.zip && term.start && term.end);
  const bahResult = useCommand('bah_lookup', bah ?? { zip: '', grade: '', withDependents: true }, { enabled: wantsBah, followChanges: false });
  const termResult = useCommand('bah_lookup', { zip: term?.zip ?? '', grade: 'E-5', withDependents: true }, { enabled: wantsTerm, followChanges: false });
  const ratings = savedRatingInputs(conditions.data ?? []);
  const combined = useCommand('combined_rating', { ratings }, { enabled: ratings.length > 0, followChanges: false });
  const pay = useCommand('monthly_pay', { input: monthlyPayInput(combined.data?.combined ?? 0, profile) }, { enabled: loaded && combined.data !== undefined, followChanges: false });

  const housing: Housing | null = profile.vre
    ? { cents: profile.vre.monthlyCents, label: 'VR&E subsistence', sub: 'Chapter 31 subsistence allowance' }
    : term && termResult.data
      ? { cents: giBillMonthlyCents(termResult.data.monthlyCents, term.pct), label: 'GI Bill housing', sub: `School term ${formatDate(term.start)} to ${formatDate(term.end)} · ${term.pct}% eligibility` }
      : bah && bahResult.data
        ? { cents: bahResult.data.monthlyCents, label: 'BAH', sub: `${bah.zip} · ${bah.grade} ${bah.withDependents ? 'w/ deps' : 'no deps'}` }
        : null;
  const failed = [conditions, stored, bahResult, termResult, combined, pay].some((query) => query.error);
  const monthly = pay.data?.monthlyCents ?? null;
  // Until the pinned look-ups answer, the figure that wins is not known yet:
  // showing the BAH for a moment before the GI Bill amount replaces it would
  // put a wrong total in front of the user.
  const housingPending = (wantsBah && bahResult.isPending) || (wantsTerm && termResult.isPending);

  return (
    <div className="dash-body" data-testid="benefits-summary">
      <button type="button" className="link-button dash-link" onClick={() => frame.openPanel({ name: 'conditions' })}>
        Open Conditions
      </button>
      {failed ? (
        <p>{FAILED}</p>
      ) : !loaded || housingPending ? (
        <p className="muted">Loading…</p>
      ) : ratings.length === 0 && housing === null ? (
        <p className="muted">{NOTHING_YET}</p>
      ) : (
        <>
          {ratings.length > 0 && combined.data && (
            <div className="benefit-ring">
              <RatingRing percent={combined.data.combined} />
              <span className="dash-caption">Combined rating</span>
            </div>
          )}
          <dl className="dash-figures">
            {ratings.length > 0 && (
              <div>
                <dt>Est. Monthly Disability Payment</dt>
                <dd>{monthly === null ? '—' : `${formatCents(monthly)}/mo`}</dd>
              </div>
            )}
            {housing && (
              <div>
                <dt>
                  {housing.label}
                  <span className="dash-sub">{housing.sub}</span>
                </dt>
                <dd>{formatCents(housing.cents)}/mo</dd>
              </div>
            )}
            {housing && monthly !== null && ratings.length > 0 && (
              <div className="dash-total">
                <dt>Monthly total</dt>
                <dd>{formatCents(monthly + housing.cents)}/mo</dd>
              </div>
            )}
          </dl>
        </>
      )}
      <p className="dash-note">
        From your saved ratings and the published VA tables. Informational only; the official amount is what VA pays.
      </p>
    </div>
  );
}
