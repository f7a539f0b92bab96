import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type Announcements,
  type Collision,
  type CollisionDetection,
  type DragEndEvent,
} from '@dnd-kit/core';
import { rectSortingStrategy, SortableContext, sortableKeyboardCoordinates } from '@dnd-kit/sortable';
import type { CardSize, LayoutEntry } from '../../rules/dashboardLayout';
import { cardById } from './cardRegistry';
import { DashboardCard } from './DashboardCard';

interface CardGridProps {
  layout: readonly LayoutEntry[];
  editing: boolean;
  onMove: (from: string, to: string) => void;
  onSize: (id: string, size: CardSize) => void;
  onHide: (id: string) => void;
}

const titleOf = (id: string | number) => cardById(String(id))?.title ?? String(id);

// Spoken while a card is moved from the keyboard, in the card's own words.
const ANNOUNCEMENTS: Announcements = {
  onDragStart: ({ active }) => `Picked up ${titleOf(active.id)}. Use the arrow keys to move it, Space to drop, Escape to cancel.`,
  onDragOver: ({ active, over }) => (over ? `${titleOf(active.id)} is over ${titleOf(over.id)}.` : undefined),
  onDragEnd: ({ active, over }) => (over ? `${titleOf(active.id)} was dropped at ${titleOf(over.id)}.` : `${titleOf(active.id)} was dropped.`),
  onDragCancel: ({ active }) => `Moving ${titleOf(active.id)} was cancelled.`,
};

/**
 * With the pointer, the card under the pointer's card centre wins. From the
 * keyboard the moved card is placed at a neighbour's top-left corner, and the
 * cards differ in height, so centres would often point back at the card
 * itself: there the nearest top-left corner decides.
 */
const collisions: CollisionDetection = (args) => {
  if (args.pointerCoordinates !== null) return closestCenter(args);
  const { collisionRect, droppableContainers, droppableRects } = args;
  const found: Collision[] = [];
  for (const container of droppableContainers) {
    const rect = droppableRects.get(container.id);
    if (!rect) continue;
    const value = Math.hypot(rect.left - collisionRect.left, rect.top - collisionRect.top);
    found.push({ id: container.id, data: { droppableContainer: container, value } });
  }
  return found.sort((a, b) => a.data!.value - b.data!.value);
};

/** The visible cards on the six-column grid, sortable by their handles while editing. */
export function CardGrid({ layout, editing, onMove, onSize, onHide }: CardGridProps) {
  const sensors = useSensors(
    // Six pixels of movement before a drag starts, so a click on the handle stays a click.
    useSensor(PointerSensor, { activationConstraint: { distance: 6 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const shown = layout.filter((entry) => entry.visible && cardById(entry.id) !== undefined);

  function onDragEnd({ active, over }: DragEndEvent) {
    if (over && active.id !== over.id) onMove(String(active.id), String(over.id));
  }

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={collisions}
      onDragEnd={onDragEnd}
      accessibility={{
        announcements: ANNOUNCEMENTS,
        screenReaderInstructions: {
          draggable: 'To move this card, press Space or Enter, then the arrow keys. Press Space again to drop it, or Escape to cancel.',
        },
      }}
    >
      <SortableContext items={shown.map((entry) => entry.id)} strategy={rectSortingStrategy}>
        <div className="card-grid">
          {shown.map((entry) => (
            <DashboardCard
              key={entry.id}
              card={cardById(entry.id)!}
              entry={entry}
              editing={editing}
              onSize={(size) => onSize(entry.id, size)}
              onHide={() => onHide(entry.id)}
            />
          ))}
        </div>
      </SortableContext>
    </DndContext>
  );
}
