import { formatDate } from '../../lib/dates';
import type { SymptomEntry } from '../../lib/records';
import {
  TREND_BOX,
  TREND_GRID,
  ratedPoints,
  severityY,
  trendCaption,
  trendCoordinates,
  trendEmptyText,
  trendPaths,
} from '../../lib/severityTrend';
import './SeverityTrendChart.css';

type ChartEntry = Pick<SymptomEntry, 'entryDate' | 'severity'> & Partial<Pick<SymptomEntry, 'createdAt'>>;

/**
 * Severity of journal entries over time, 1 to 10, with a one-line summary.
 * With fewer than two rated entries it says what is missing instead.
 */
export function SeverityTrendChart({ entries }: { entries: readonly ChartEntry[] }) {
  const points = ratedPoints(entries);
  const empty = trendEmptyText(points.length);
  if (empty !== null) {
    return (
      <p className="trend-empty muted" data-testid="severity-trend">
        {empty}
      </p>
    );
  }
  const xy = trendCoordinates(points);
  const { line, area } = trendPaths(xy);
  const caption = trendCaption(points);
  const { width, height, left, right } = TREND_BOX;
  return (
    <figure className="trend" data-testid="severity-trend">
      <svg
        className="trend-svg"
        viewBox={`0 0 ${width} ${height}`}
        role="img"
        aria-label="Symptom severity over time"
        preserveAspectRatio="xMidYMid meet"
      >
        <title>Symptom severity over time</title>
        {TREND_GRID.map((severity) => (
          <g key={severity}>
            <line className="trend-grid" x1={left} x2={right} y1={severityY(severity)} y2={severityY(severity)} />
            <text className="trend-axis" x={left - 6} y={severityY(severity) + 3} textAnchor="end">
              {severity}
            </text>
          </g>
        ))}
        <path className="trend-area" d={area} />
        <path className="trend-line" d={line} />
        {xy.map((p, i) => (
          <circle key={i} className="trend-dot" cx={p.x} cy={p.y} r={2.5} />
        ))}
        <text className="trend-axis" x={left} y={height - 2} textAnchor="start">
          {formatDate(points[0]!.entryDate)}
        </text>
        <text className="trend-axis" x={right} y={height - 2} textAnchor="end">
          {formatDate(points[points.length - 1]!.entryDate)}
        </text>
      </svg>
      <figcaption className="trend-caption">{caption}</figcaption>
    </figure>
  );
}
