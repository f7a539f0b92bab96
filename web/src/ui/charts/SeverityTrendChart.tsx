import { useState, type KeyboardEvent, type MouseEvent } from 'react';
import { formatDate } from '../../rules/dates';
import type { SymptomEntry } from '../../rules/records';
import { stepByKey } from '../../rules/keySteps';
import {
  TREND_BOX,
  TREND_GRID,
  ratedPoints,
  severityY,
  trendCaption,
  trendCoordinates,
  trendEmptyText,
  trendPaths,
  type TrendPoint,
} from '../../rules/severityTrend';
import './chartTip.css';
import './SeverityTrendChart.css';

type ChartEntry = Pick<SymptomEntry, 'entryDate' | 'severity'> & Partial<Pick<SymptomEntry, 'createdAt'>>;

/** Where a point of the drawing sits in the plot, in percent of its width and height. */
const across = (x: number) => `${(x / TREND_BOX.width) * 100}%`;
const down = (y: number) => `${(y / TREND_BOX.height) * 100}%`;

const pointText = (point: TrendPoint) => `${formatDate(point.entryDate)}: severity ${point.severity} of 10`;

/**
 * Severity of journal entries over time, 1 to 10, with a one-line summary.
 * With fewer than two rated entries it says what is missing instead.
 *
 * The labels are page text beside the drawing rather than inside it, so they
 * keep the interface's text size however narrow the chart is drawn. Pointing
 * at the chart, or focusing it and using the arrow keys, shows one entry's
 * date and severity.
 */
export function SeverityTrendChart({ entries }: { entries: readonly ChartEntry[] }) {
  const [active, setActive] = useState<number | null>(null);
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
  const last = points.length - 1;
  const shown = active !== null && active <= last ? active : null;

  function nearest(event: MouseEvent<HTMLDivElement>) {
    const box = event.currentTarget.getBoundingClientRect();
    const x = ((event.clientX - box.left) / box.width) * width;
    let best = 0;
    xy.forEach((p, i) => {
      if (Math.abs(p.x - x) < Math.abs(xy[best]!.x - x)) best = i;
    });
    setActive(best);
  }

  function onKey(event: KeyboardEvent<HTMLDivElement>) {
    const from = shown ?? last;
    const next = stepByKey(event.key, from, last);
    if (next === null) return;
    event.preventDefault();
    setActive(next);
  }

  return (
    <figure className="trend" data-testid="severity-trend">
      <div className="trend-frame">
        <div className="trend-scale" aria-hidden="true">
          {TREND_GRID.map((severity) => (
            <span key={severity} className="trend-axis" style={{ top: down(severityY(severity)) }}>
              {severity}
            </span>
          ))}
        </div>
        <div
          className="trend-plot"
          tabIndex={0}
          role="group"
          aria-label="Severity of each entry. Use the arrow keys to step through them."
          data-testid="trend-plot"
          onMouseMove={nearest}
          onMouseLeave={() => setActive(null)}
          onFocus={() => setActive((current) => current ?? last)}
          onBlur={() => setActive(null)}
          onKeyDown={onKey}
        >
          <svg className="trend-svg" viewBox={`0 0 ${width} ${height}`} role="img" aria-label="Symptom severity over time" preserveAspectRatio="none">
            <title>Symptom severity over time</title>
            {TREND_GRID.map((severity) => (
              <line key={severity} className="trend-grid" x1={left} x2={right} y1={severityY(severity)} y2={severityY(severity)} />
            ))}
            <path className="trend-area" d={area} />
            <path className="trend-line" d={line} vectorEffect="non-scaling-stroke" />
          </svg>
          {xy.map((p, i) => (
            <span key={i} className={`trend-dot${i === shown ? ' active' : ''}`} style={{ left: across(p.x), top: down(p.y) }} aria-hidden="true" />
          ))}
          {shown !== null && (
            <span
              className={`chart-tip trend-tip${xy[shown]!.x > width / 2 ? ' flip' : ''}`}
              style={{ left: across(xy[shown]!.x), top: down(xy[shown]!.y) }}
              data-testid="trend-tip"
              aria-hidden="true"
            >
              {pointText(points[shown]!)}
            </span>
          )}
        </div>
      </div>
      <div className="trend-dates" aria-hidden="true">
        <span className="trend-axis">{formatDate(points[0]!.entryDate)}</span>
        <span className="trend-axis">{formatDate(points[last]!.entryDate)}</span>
      </div>
      <figcaption className="trend-caption">{caption}</figcaption>
      <p className="visually-hidden" aria-live="polite">
        {shown !== null ? pointText(points[shown]!) : ''}
      </p>
    </figure>
  );
}
