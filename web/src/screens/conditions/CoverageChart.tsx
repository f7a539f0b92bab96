import { CHART_HEIGHT, CHART_WIDTH, chartScale, monthLabel, type Gap, type MonthSpan } from '../../lib/coverage';

export interface CoverageChartProps {
  spans: readonly MonthSpan[];
  gaps: readonly Gap[];
  documentMonths: readonly number[];
}

/** Service periods as bars, gaps outlined in yellow, one tick per month with a dated document. */
export function CoverageChart({ spans, gaps, documentMonths }: CoverageChartProps) {
  const scale = chartScale([...documentMonths, ...spans.flatMap((span) => [span.start, span.end])]);
  if (scale === null) return null;
  const { x } = scale;
  const width = (from: number, to: number) => Math.max(2, x(to) - x(from));
  const summary =
    `Coverage from ${monthLabel(scale.first)} to ${monthLabel(scale.last)}: ${spans.length} service ` +
    `period${spans.length === 1 ? '' : 's'}, ${new Set(documentMonths).size} months with dated documents, ` +
    `${gaps.length} gap${gaps.length === 1 ? '' : 's'} of 6 months or more.`;
  return (
    <svg
      className="coverage-chart"
      viewBox={`0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`}
      role="img"
      aria-label={summary}
      data-testid="coverage-chart"
    >
      <title>{summary}</title>
      {spans.map((span, i) => (
        <rect key={`p${i}`} className="coverage-period" x={x(span.start)} y={6} width={width(span.start, span.end)} height={20} rx={3} />
      ))}
      {gaps.map((gap, i) => (
        <rect key={`g${i}`} className="coverage-gap" x={x(gap.from)} y={6} width={width(gap.from, gap.to)} height={20} />
      ))}
      {documentMonths.map((month, i) => (
        <line key={`d${i}`} className="coverage-doc" x1={x(month)} x2={x(month)} y1={3} y2={29} />
      ))}
      <text className="coverage-label" x={8} y={41}>
        {monthLabel(scale.first)}
      </text>
      <text className="coverage-label" x={472} y={41} textAnchor="end">
        {monthLabel(scale.last)}
      </text>
    </svg>
  );
}
