import { useVirtualizer } from '@tanstack/react-virtual';
import { useRef, type ReactNode } from 'react';

export interface VirtualSlotsProps {
  count: number;
  /** A slot's height before it is measured, in pixels. */
  estimateSize: (index: number) => number;
  /** Stable across reorders, so a row keeps its element and its focus. */
  itemKey: (index: number) => string | number;
  scrollerClassName: string;
  scrollerTestId: string;
  /** The element holding the slots: its role (a list, a table's row group) and class. */
  bodyRole: 'list' | 'rowgroup';
  bodyClassName: string;
  /** Each slot's role ('none' when the row inside carries its own) and class. */
  slotRole: 'listitem' | 'none';
  slotClassName: (index: number) => string;
  children: (index: number) => ReactNode;
}

/**
 * Up to this many slots are simply laid out in the page and scroll with it:
 * no box inside the page, no row cut at its edge. Only a longer list gets a
 * scroller of its own.
 */
export const IN_PAGE_LIMIT = 150;

/**
 * A list that grows with the page while it is short (see IN_PAGE_LIMIT);
 * past that only the slots in view (and eight either side) are in the page,
 * inside a bounded scroller whose shadows show there is more, and the
 * scroller's height stands in for the rest, so ten thousand rows scroll like
 * ten. Slots are measured once shown, so rows may differ in height.
 */
export function VirtualSlots({
  count,
  estimateSize,
  itemKey,
  scrollerClassName,
  scrollerTestId,
  bodyRole,
  bodyClassName,
  slotRole,
  slotClassName,
  children,
}: VirtualSlotsProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const inPage = count <= IN_PAGE_LIMIT;
  const slots = useVirtualizer({
    count,
    getScrollElement: () => scroller.current,
    estimateSize,
    overscan: 8,
    getItemKey: itemKey,
    enabled: !inPage,
  });
  if (inPage) {
    return (
      <div ref={scroller} className={`${scrollerClassName} in-page`} data-testid={scrollerTestId} data-in-page="true">
        <div role={bodyRole} className={bodyClassName}>
          {Array.from({ length: count }, (_, index) => (
            <div key={itemKey(index)} role={slotRole} data-index={index} className={`${slotClassName(index)} in-page`}>
              {children(index)}
            </div>
          ))}
        </div>
      </div>
    );
  }
  return (
    <div ref={scroller} className={`${scrollerClassName} bounded`} data-testid={scrollerTestId}>
      <div role={bodyRole} className={bodyClassName} style={{ height: slots.getTotalSize() }}>
        {slots.getVirtualItems().map((slot) => (
          <div
            key={slot.key}
            role={slotRole}
            data-index={slot.index}
            ref={slots.measureElement}
            className={slotClassName(slot.index)}
            style={{ transform: `translateY(${slot.start}px)` }}
          >
            {children(slot.index)}
          </div>
        ))}
      </div>
    </div>
  );
}
