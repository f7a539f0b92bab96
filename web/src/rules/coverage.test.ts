import { describe, expect, it } from 'vitest';
import { chartScale, countedPeriods, coverageGaps, monthLabel, monthNumber, parseServicePeriods } from './coverage';

const m = (text: string) => monthNumber(text) as number;

describe('monthNumber', () => {
  it.each([
    ['2019-03-14', 2019 * 12 + 2],
    ['2019-01', 2019 * 12],
    ['2019-12-31T23:00:00Z', 2019 * 12 + 11],
    ['2019-13-01', null],
    ['2019-00-01', null],
    ['19-03-14', null],
    ['', null],
    [null, null],
  ])('%j is %j', (text, expected) => {
    expect(monthNumber(text)).toBe(expected);
  });
});

describe('countedPeriods', () => {
  it('keeps only periods whose end month is after the start month', () => {
    expect(
      countedPeriods([
        { from: '2010-01-05', to: '2014-06-30' },
        { from: '2015-03-01', to: '2015-03-28' },
        { from: '2016-01-01', to: '' },
        { from: '2018-05-01', to: '2017-05-01' },
      ]),
    ).toEqual([{ start: m('2010-01'), end: m('2014-06') }]);
  });
});

describe('coverageGaps', () => {
  const service = countedPeriods([{ from: '2010-01-01', to: '2012-12-31' }]);

  it.each([
    ['no documents: the whole period', [], [['2010-01', '2012-12', 35]]],
    ['five months apart is no gap', ['2010-06', '2010-11', '2011-04', '2011-09', '2012-02', '2012-07', '2012-12'], []],
    ['six months apart is a gap, ends included', ['2010-07', '2012-06'], [['2010-01', '2010-07', 6], ['2010-07', '2012-06', 23], ['2012-06', '2012-12', 6]]],
    ['documents outside the period are ignored', ['2009-05', '2010-03', '2013-01', '2012-10'], [['2010-03', '2012-10', 31]]],
    ['order of arrival does not matter', ['2012-10', '2010-03'], [['2010-03', '2012-10', 31]]],
  ])('%s', (_, docs, expected) => {
    const gaps = coverageGaps(service, docs.map(m));
    expect(gaps).toEqual(expected.map(([from, to, months]) => ({ from: m(from as string), to: m(to as string), months })));
  });

  it('a period that starts and ends in the same month gives no gap', () => {
    expect(coverageGaps(countedPeriods([{ from: '2015-03-01', to: '2015-03-28' }]), [])).toEqual([]);
  });

  it('looks at each period on its own', () => {
    const spans = countedPeriods([
      { from: '2010-01-01', to: '2010-05-01' },
      { from: '2011-01-01', to: '2011-12-01' },
    ]);
    expect(coverageGaps(spans, [m('2011-03')])).toEqual([{ from: m('2011-03'), to: m('2011-12'), months: 9 }]);
  });
});

it('labels months with the short name and year', () => {
  expect(monthLabel(m('2019-03'))).toBe('Mar, 2019');
  expect(monthLabel(m('2020-12'))).toBe('Dec, 2020');
});

it('maps the chart span onto 8…472, one month in the middle', () => {
  const scale = chartScale([m('2010-01'), m('2012-01'), m('2011-01')]);
  expect([scale?.x(m('2010-01')), scale?.x(m('2011-01')), scale?.x(m('2012-01'))]).toEqual([8, 240, 472]);
  expect(chartScale([m('2010-01')])?.x(m('2010-01'))).toBe(240);
  expect(chartScale([])).toBeNull();
});

it.each([
  [null, []],
  ['nonsense', []],
  ['{"from":"2010-01-01"}', []],
  ['[{"from":"2010-01-01","to":"2014-06-30"},{"from":3},null]', [{ from: '2010-01-01', to: '2014-06-30' }, { from: '', to: '' }]],
])('stored periods %j read as %j', (text, periods) => {
  expect(parseServicePeriods(text)).toEqual(periods);
});
