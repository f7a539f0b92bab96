import { CHART_WIDTH, chartScale, monthLabel, type Gap, type MonthSpan } from '../../rules/coverage';

export interface CoverageChartProps {
  spans: readonly MonthSpan[];
  gaps: readonly Gap[];
  documentMonths: readonly number[];
}

/** The bars' part of the drawing; the end labels and the key are page text under it, at the page's text size. */
const CHART_BARS_HEIGHT = 32;

/**
 * Service periods as bars, gaps outlined in yellow, one tick per month with a
 * dated document, and a key saying which is which. Pointing at a bar or a
 * tick names its months.
 */
export function CoverageChart({ spans, gaps, documentMonths }: CoverageChartProps) {
  const scale = chartScale([...documentMonths, ...spans.flatMap((span) => [span.start, span.end])]);
  if (scale === null) return null;
  const { x } = scale;
  const width = (from: number, to: number) => Math.max(2, x(to) - x(from));
  const summary =
    `Coverage from ${monthLabel(scale.first)} to ${monthLabel(scale.last)}: ${spans.length} service ` +
    `period${spans.length === 1 ? '' : 's'}, ${new Set(documentMonths).size} months with dated documents, ` +
    `${gaps.length} gap${gaps.length === 1 ? '' : 's'} of 6 months or more.`;
  const period = (from: number, to: number) => `${monthLabel(from)} to ${monthLabel(to)}`;
  return (
    <figure className="coverage">
      <svg
        className="coverage-chart"
        viewBox={`0 0 ${CHART_WIDTH} ${CHART_BARS_HEIGHT}`}
        preserveAspectRatio="none"
        role="img"
        aria-label={summary}
        data-testid="coverage-chart"
      >
        <title>{summary}</title>
        {spans.map((span, i) => (
          <rect key={`p${i}`} className="coverage-period" x={x(span.start)} y={6} width={width(span.start, span.end)} height={20} rx={3}>
            <title>{`In service: ${period(span.start, span.end)}`}</title>
          </rect>
        ))}
        {gaps.map((gap, i) => (
          <rect key={`g${i}`} className="coverage-gap" x={x(gap.from)} y={6} width={width(gap.from, gap.to)} height={20}>
            <title>{`No dated documents: ${period(gap.from, gap.to)} (${gap.months} months)`}</title>
          </rect>
        ))}
        {documentMonths.map((month, i) => (
          <line key={`d${i}`} className="coverage-doc" x1={x(month)} x2={x(month)} y1={3} y2={29} vectorEffect="non-scaling-stroke">
            <title>{`A dated document: ${monthLabel(month)}`}</title>
          </line>
        ))}
      </svg>
      <div className="coverage-ends" aria-hidden="true">
        <span>{monthLabel(scale.first)}</span>
        <span>{monthLabel(scale.last)}</span>
      </div>
      <ul className="coverage-legend" aria-label="Key">
        <li>
          <span className="swatch swatch-period" aria-hidden="true" />
          In service
        </li>
        <li>
          <span className="swatch swatch-gap" aria-hidden="true" />
          6 months or more without a dated document
        </li>
        <li>
          <span className="swatch swatch-doc" aria-hidden="true" />
          A month with a dated document
        </li>
      </ul>
    </figure>
  );
}
