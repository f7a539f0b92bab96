// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { IN_PAGE_LIMIT, VirtualSlots } from './VirtualSlots';

afterEach(cleanup);

function list(count: number) {
  return render(
    <VirtualSlots
      count={count}
      estimateSize={() => 40}
      itemKey={(index) => index}
      scrollerClassName="rows"
      scrollerTestId="rows"
      bodyRole="list"
      bodyClassName="rows-body"
      slotRole="listitem"
      slotClassName={() => 'row'}
    >
      {(index) => `Row ${index + 1}`}
    </VirtualSlots>,
  );
}

describe('a list of slots', () => {
  it.each([1, IN_PAGE_LIMIT])('of %i rows is laid out whole in the page, with no box of its own', (count) => {
    list(count);
    const scroller = screen.getByTestId('rows');
    expect(scroller.dataset.inPage).toBe('true');
    expect(scroller.classList.contains('bounded')).toBe(false);
    expect(screen.getAllByRole('listitem')).toHaveLength(count);
    expect(screen.getAllByRole('listitem')[count - 1]!.textContent).toBe(`Row ${count}`);
  });

  it('longer than that scrolls in a bounded box and puts only the rows in view in the page', () => {
    list(IN_PAGE_LIMIT + 1000);
    const scroller = screen.getByTestId('rows');
    expect(scroller.classList.contains('bounded')).toBe(true);
    expect(scroller.dataset.inPage).toBeUndefined();
    expect(screen.queryAllByRole('listitem').length).toBeLessThan(100);
  });
});
