import { createContext, useContext, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

/** The end of the card's title row, where a card's own actions go; null outside a dashboard card. */
export const CardActionsSlot = createContext<HTMLElement | null>(null);

/**
 * A card's actions ("+ Add", "Import files", "Manage", a link out), shown at
 * the right of its title on every card, while the card's body keeps their
 * state. Outside a dashboard card they stay where they are written.
 */
export function CardActions({ children }: { children: ReactNode }) {
  const slot = useContext(CardActionsSlot);
  if (slot === null) return <div className="card-actions">{children}</div>;
  return createPortal(children, slot);
}
