// @vitest-environment jsdom
// Each bar of the coverage chart can be reached from the keyboard and pointed at, and says its months and dates.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { coverageGaps, countedPeriods, monthNumber } from '../../rules/coverage';
import { CoverageChart } from './CoverageChart';

afterEach(cleanup);

const m = (text: string) => monthNumber(text) as number;
// Two periods; the first has one document in its middle and so two gaps.
const spans = countedPeriods([
  { from: '2005-01-01', to: '2009-06-30' },
  { from: '2012-03-01', to: '2013-01-31' },
]);
const documentMonths = [m('2007-02'), m('2012-06'), m('2012-11')];
const gaps = coverageGaps(spans, documentMonths);

function renderChart() {
  render(<CoverageChart spans={spans} gaps={gaps} documentMonths={documentMonths} />);
  return {
    bars: screen.getAllByTestId('coverage-bar'),
    tip: () => screen.queryByTestId('coverage-tip')?.textContent ?? null,
  };
}

describe('coverage chart bars', () => {
  it('are one stop for Tab, named in order from left to right', () => {
    const { bars } = renderChart();
    expect(bars.map((bar) => bar.getAttribute('aria-label'))).toEqual([
      'In service: Jan, 2005 to Jun, 2009 (53 months)',
      'No dated documents: Jan, 2005 to Feb, 2007 (25 months)',
      'No dated documents: Feb, 2007 to Jun, 2009 (28 months)',
      'In service: Mar, 2012 to Jan, 2013 (10 months)',
    ]);
    expect(bars.map((bar) => bar.tabIndex)).toEqual([0, -1, -1, -1]);
    expect(screen.getByTestId('coverage-chart').getAttribute('aria-label')).toMatch(/^Coverage from Jan, 2005 to Jan, 2013: 2 service periods, 3 months with dated documents, 2 gaps/);
  });

  it('step with the arrow keys, Home and End, showing the focused bar and keeping the Tab stop on it', () => {
    const { bars, tip } = renderChart();
    expect(tip()).toBeNull();
    act(() => bars[0]!.focus());
    expect(tip()).toBe('In service: Jan, 2005 to Jun, 2009 (53 months)');
    const steps: [string, number][] = [
      ['ArrowRight', 1],
      ['ArrowRight', 2],
      ['End', 3],
      ['ArrowRight', 3],
      ['ArrowLeft', 2],
      ['Home', 0],
      ['ArrowLeft', 0],
    ];
    for (const [key, index] of steps) {
      fireEvent.keyDown(document.activeElement!, { key });
      expect(document.activeElement, key).toBe(bars[index]);
      expect(tip(), key).toBe(bars[index]!.getAttribute('aria-label'));
    }
    fireEvent.keyDown(document.activeElement!, { key: 'End' });
    expect(bars.map((bar) => bar.tabIndex)).toEqual([-1, -1, -1, 0]);
    // Leaving the chart hides the label; coming back with Tab lands on the bar left last.
    act(() => bars[3]!.blur());
    expect(tip()).toBeNull();
    expect(bars[3]!.tabIndex).toBe(0);
  });

  it('show the bar pointed at, before the focused one, and go back to the focused one after', () => {
    const { bars, tip } = renderChart();
    act(() => bars[0]!.focus());
    fireEvent.mouseEnter(bars[2]!);
    expect(tip()).toBe('No dated documents: Feb, 2007 to Jun, 2009 (28 months)');
    expect(bars[2]!.classList.contains('active')).toBe(true);
    fireEvent.mouseLeave(bars[2]!);
    expect(tip()).toBe('In service: Jan, 2005 to Jun, 2009 (53 months)');
    act(() => bars[0]!.blur());
    expect(tip()).toBeNull();
  });

  it('are left out when no period counts, the documents still drawn', () => {
    render(<CoverageChart spans={[]} gaps={[]} documentMonths={documentMonths} />);
    expect(screen.queryAllByTestId('coverage-bar')).toEqual([]);
    expect(screen.getByTestId('coverage-chart').getAttribute('aria-label')).toMatch(/0 service periods, 3 months with dated documents, 0 gaps of 6 months or more\.$/);
  });
});
