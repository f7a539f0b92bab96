import { describe, expect, it } from 'vitest';
import { chipTitle, loadLayout, moveCard, setVisible, type CardDefaults, type LayoutEntry } from './dashboardLayout';

// A small card table with one of each kind the rules tell apart.
const CARDS: CardDefaults[] = [
  { id: 'featured', defaultVisible: true, defaultSize: 'large' },
  { id: 'documents', defaultVisible: true, defaultSize: 'large', alwaysShown: true },
  { id: 'benefits', defaultVisible: false, defaultSize: 'medium' },
  { id: 'timeline', defaultVisible: true, defaultSize: 'large' },
  { id: 'recordRequests', defaultVisible: true, defaultSize: 'medium', introducedLater: true },
];

const DEFAULTS: LayoutEntry[] = [
  { id: 'featured', visible: true, size: 'large' },
  { id: 'documents', visible: true, size: 'large' },
  { id: 'benefits', visible: false, size: 'medium' },
  { id: 'timeline', visible: true, size: 'large' },
  { id: 'recordRequests', visible: true, size: 'medium' },
];

const e = (id: string, visible: boolean, size: LayoutEntry['size']): LayoutEntry => ({ id, visible, size });

describe('loading the stored layout', () => {
  it.each<[string, string | null, LayoutEntry[]]>([
    ['nothing stored gives the defaults', null, DEFAULTS],
    ['unreadable JSON gives the defaults', '{not json', DEFAULTS],
    ['a JSON value that is not a list gives the defaults', '{"id":"featured"}', DEFAULTS],
    [
      'stored order kept; missing cards appended, hidden, except the one introduced later',
      JSON.stringify([
        { id: 'timeline', visible: true, size: 'small' },
        { id: 'documents', visible: true, size: 'medium' },
      ]),
      [e('timeline', true, 'small'), e('documents', true, 'medium'), e('featured', false, 'large'), e('benefits', false, 'medium'), e('recordRequests', true, 'medium')],
    ],
    [
      'the always-shown card stored hidden is shown anyway',
      JSON.stringify([{ id: 'documents', visible: false, size: 'large' }]),
      [e('documents', true, 'large'), e('featured', false, 'large'), e('benefits', false, 'medium'), e('timeline', false, 'large'), e('recordRequests', true, 'medium')],
    ],
    [
      'unknown ids are dropped and a duplicate keeps its first occurrence',
      JSON.stringify([
        { id: 'nope', visible: true, size: 'large' },
        { id: 'benefits', visible: true, size: 'small' },
        { id: 'benefits', visible: false, size: 'large' },
        7,
        null,
      ]),
      [e('benefits', true, 'small'), e('featured', false, 'large'), e('documents', true, 'large'), e('timeline', false, 'large'), e('recordRequests', true, 'medium')],
    ],
    [
      'an older span field migrates: "full" is large, anything else medium; a valid size wins over it',
      JSON.stringify([
        { id: 'featured', visible: true, span: 'full' },
        { id: 'timeline', visible: true, span: 'half' },
        { id: 'benefits', visible: true, size: 'small', span: 'full' },
        { id: 'recordRequests', visible: false, size: 'huge' },
      ]),
      [e('featured', true, 'large'), e('timeline', true, 'medium'), e('benefits', true, 'small'), e('recordRequests', false, 'medium'), e('documents', true, 'large')],
    ],
  ])('%s', (_name, stored, expected) => {
    expect(loadLayout(stored, CARDS)).toEqual(expected);
  });
});

describe('moving cards', () => {
  const layout = [e('featured', true, 'large'), e('benefits', false, 'medium'), e('documents', true, 'large'), e('timeline', true, 'large')];

  it.each<[string, string, string, string[]]>([
    ['forward past a hidden card, which keeps its slot', 'featured', 'timeline', ['documents', 'benefits', 'timeline', 'featured']],
    ['backward', 'timeline', 'featured', ['timeline', 'benefits', 'featured', 'documents']],
    ['onto itself changes nothing', 'documents', 'documents', ['featured', 'benefits', 'documents', 'timeline']],
    ['a hidden card does not move', 'benefits', 'featured', ['featured', 'benefits', 'documents', 'timeline']],
  ])('%s', (_name, from, to, order) => {
    expect(moveCard(layout, from, to).map((entry) => entry.id)).toEqual(order);
  });
});

describe('chips', () => {
  it('never hides the always-shown card', () => {
    expect(setVisible(DEFAULTS, 'documents', false, CARDS).find((x) => x.id === 'documents')?.visible).toBe(true);
    expect(setVisible(DEFAULTS, 'featured', false, CARDS).find((x) => x.id === 'featured')?.visible).toBe(false);
  });

  it.each([
    [true, true, 'Blurb. (always on)'],
    [false, true, 'Blurb. (click to hide)'],
    [false, false, 'Blurb. (click to show)'],
  ])('always shown %s, visible %s: %s', (always, visible, title) => {
    expect(chipTitle('Blurb.', always, visible)).toBe(title);
  });
});
