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
 * A long list of which only the slots in view (and eight either side) are in
 * the page; the scroller's height stands in for the rest, so ten thousand
 * rows scroll like ten. Slots are measured once shown, so rows may differ in
 * height.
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
  const slots = useVirtualizer({
    count,
    getScrollElement: () => scroller.current,
    estimateSize,
    overscan: 8,
    getItemKey: itemKey,
  });
  return (
    <div ref={scroller} className={scrollerClassName} data-testid={scrollerTestId}>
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
