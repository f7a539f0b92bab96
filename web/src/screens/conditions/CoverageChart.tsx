import { useRef, useState, type KeyboardEvent } from 'react';
import { CHART_WIDTH, chartScale, coverageBars, monthLabel, type Gap, type MonthSpan } from '../../rules/coverage';
import { stepByKey } from '../../rules/keySteps';
import '../../ui/charts/chartTip.css';

export interface CoverageChartProps {
  spans: readonly MonthSpan[];
  gaps: readonly Gap[];
  documentMonths: readonly number[];
}

/** The bars' part of the drawing; the end labels and the key are page text under it, at the page's text size. */
const CHART_BARS_HEIGHT = 32;
const BAR_TOP = 6;
const BAR_HEIGHT = 20;

const across = (x: number) => `${(x / CHART_WIDTH) * 100}%`;
const down = (y: number) => `${(y / CHART_BARS_HEIGHT) * 100}%`;

/**
 * Service periods as bars, gaps outlined in yellow, one tick per month with a
 * dated document, and a key saying which is which.
 *
 * Each bar has a page element laid over it that takes the focus, so the
 * interface's own focus ring shows around it in every engine (a ring drawn on
 * an SVG shape shows in some and not in others). The bars are one stop for
 * Tab; the arrow keys, Home and End move between them. Pointing at a bar or
 * focusing it shows its months and dates.
 */
export function CoverageChart({ spans, gaps, documentMonths }: CoverageChartProps) {
  const [hovered, setHovered] = useState<number | null>(null);
  const [focused, setFocused] = useState<number | null>(null);
  const [stop, setStop] = useState(0);
  const overlays = useRef<(HTMLSpanElement | null)[]>([]);
  const scale = chartScale([...documentMonths, ...spans.flatMap((span) => [span.start, span.end])]);
  if (scale === null) return null;
  const { x } = scale;
  const width = (from: number, to: number) => Math.max(2, x(to) - x(from));
  const bars = coverageBars(spans, gaps);
  const last = bars.length - 1;
  const tabStop = Math.min(stop, Math.max(0, last));
  const shown = hovered ?? focused;
  const tipBar = shown !== null ? bars[shown] : undefined;
  const summary =
    `Coverage from ${monthLabel(scale.first)} to ${monthLabel(scale.last)}: ${spans.length} service ` +
    `period${spans.length === 1 ? '' : 's'}, ${new Set(documentMonths).size} months with dated documents, ` +
    `${gaps.length} gap${gaps.length === 1 ? '' : 's'} of 6 months or more.`;

  function onKey(event: KeyboardEvent<HTMLSpanElement>, index: number) {
    const next = stepByKey(event.key, index, last);
    if (next === null) return;
    event.preventDefault();
    setStop(next);
    overlays.current[next]?.focus();
  }

  return (
    <figure className="coverage">
      <div
        className="coverage-plot"
        role="group"
        aria-label={bars.length > 0 ? `${summary} Use the arrow keys to step through the bars.` : summary}
        data-testid="coverage-chart"
      >
        <svg className="coverage-chart" viewBox={`0 0 ${CHART_WIDTH} ${CHART_BARS_HEIGHT}`} preserveAspectRatio="none" aria-hidden="true">
          {bars.map((bar, i) => (
            <rect
              key={i}
              className={bar.kind === 'period' ? 'coverage-period' : 'coverage-gap'}
              x={x(bar.from)}
              y={BAR_TOP}
              width={width(bar.from, bar.to)}
              height={BAR_HEIGHT}
              rx={bar.kind === 'period' ? 3 : 0}
            />
          ))}
          {documentMonths.map((month, i) => (
            <line key={`d${i}`} className="coverage-doc" x1={x(month)} x2={x(month)} y1={3} y2={29} vectorEffect="non-scaling-stroke">
              <title>{`A dated document: ${monthLabel(month)}`}</title>
            </line>
          ))}
        </svg>
        {bars.map((bar, i) => (
          <span
            key={i}
            ref={(element) => {
              overlays.current[i] = element;
            }}
            className={`coverage-bar${i === shown ? ' active' : ''}`}
            style={{ left: across(x(bar.from)), width: across(width(bar.from, bar.to)), top: down(BAR_TOP), height: down(BAR_HEIGHT) }}
            role="img"
            aria-label={bar.text}
            tabIndex={i === tabStop ? 0 : -1}
            data-testid="coverage-bar"
            onFocus={() => {
              setStop(i);
              setFocused(i);
            }}
            onBlur={() => setFocused(null)}
            onMouseEnter={() => setHovered(i)}
            onMouseLeave={() => setHovered(null)}
            onKeyDown={(event) => onKey(event, i)}
          />
        ))}
        {tipBar !== undefined && (
          <span
            className={`chart-tip coverage-tip${(x(tipBar.from) + x(tipBar.to)) / 2 > CHART_WIDTH / 2 ? ' flip' : ''}`}
            style={{ left: across((x(tipBar.from) + x(tipBar.to)) / 2) }}
            data-testid="coverage-tip"
            aria-hidden="true"
          >
            {tipBar.text}
          </span>
        )}
      </div>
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
