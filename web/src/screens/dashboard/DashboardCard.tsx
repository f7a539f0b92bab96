import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { useId, useState } from 'react';
import { CARD_SIZES, type CardSize, type LayoutEntry } from '../../rules/dashboardLayout';
import { CardActionsSlot } from './CardActions';
import type { CardEntry } from './cardRegistry';

const SIZE_BUTTONS: Record<CardSize, { letter: string; title: string }> = {
  small: { letter: 'S', title: 'Small (third width)' },
  medium: { letter: 'M', title: 'Medium (half width)' },
  large: { letter: 'L', title: 'Large (full width)' },
};

interface DashboardCardProps {
  card: CardEntry;
  entry: LayoutEntry;
  editing: boolean;
  onSize: (size: CardSize) => void;
  onHide: () => void;
}

/** One card on the grid; while the page is edited it carries a drag handle, width buttons and "✕". */
export function DashboardCard({ card, entry, editing, onSize, onHide }: DashboardCardProps) {
  const titleId = useId();
  const [actions, setActions] = useState<HTMLDivElement | null>(null);
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: card.id,
    disabled: !editing,
  });
  const style = { transform: CSS.Translate.toString(transform), transition };
  const { Body } = card;

  return (
    <section
      ref={setNodeRef}
      style={style}
      className={`card dash-card size-${entry.size}${isDragging ? ' dragging' : ''}${editing ? ' editing' : ''}`}
      aria-labelledby={titleId}
      data-testid={`card-${card.id}`}
    >
      <header className="dash-card-header">
        {editing && (
          <button
            type="button"
            ref={setActivatorNodeRef}
            className="icon-button drag-handle"
            title="Drag to move"
            {...attributes}
            {...listeners}
            aria-label={`Drag to move: ${card.title}`}
          >
            ⠿
          </button>
        )}
        <h2 id={titleId}>{card.title}</h2>
        <div className="card-actions" ref={setActions} />
        {editing && (
          <div className="dash-card-tools" role="group" aria-label={`Width of ${card.title}`}>
            {CARD_SIZES.map((size) => (
              <button
                key={size}
                type="button"
                className={`size-button${entry.size === size ? ' on' : ''}`}
                aria-pressed={entry.size === size}
                title={SIZE_BUTTONS[size].title}
                onClick={() => onSize(size)}
              >
                {SIZE_BUTTONS[size].letter}
              </button>
            ))}
            {card.alwaysShown !== true && (
              <button type="button" className="icon-button" title="Hide this card" aria-label={`Hide this card: ${card.title}`} onClick={onHide}>
                ✕
              </button>
            )}
          </div>
        )}
      </header>
      <div className="dash-card-body">
        <CardActionsSlot.Provider value={actions}>
          <Body />
        </CardActionsSlot.Provider>
      </div>
    </section>
  );
}
