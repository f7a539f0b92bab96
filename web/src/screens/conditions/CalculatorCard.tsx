import { useId, useState, type ReactNode } from 'react';
import './CalculatorCard.css';

const STORAGE_PREFIX = 'corvane.card.';

function readOpen(key: string): boolean {
  try {
    return window.localStorage.getItem(STORAGE_PREFIX + key) === '1';
  } catch {
    return false;
  }
}

function storeOpen(key: string, open: boolean): void {
  try {
    window.localStorage.setItem(STORAGE_PREFIX + key, open ? '1' : '0');
  } catch {
    // A browser that refuses storage just forgets the choice next time.
  }
}

export interface CalculatorCardProps {
  /** Remembers whether the card is open; every card starts closed. */
  cardKey: string;
  title: string;
  /** Shown beside the title, open or closed. */
  headline?: ReactNode;
  children: ReactNode;
}

/** A calculator that folds away to its title; its body is only mounted while open. */
export function CalculatorCard({ cardKey, title, headline, children }: CalculatorCardProps) {
  const [open, setOpen] = useState(() => readOpen(cardKey));
  const bodyId = useId();
  const toggle = () => {
    storeOpen(cardKey, !open);
    setOpen(!open);
  };
  return (
    <section className="calc-card" data-testid={`calc-${cardKey}`}>
      <div className="calc-card-head">
        <h3>
          <button type="button" className="calc-card-toggle" aria-expanded={open} aria-controls={bodyId} onClick={toggle}>
            <span aria-hidden="true">{open ? '▾' : '▸'}</span> {title}
          </button>
        </h3>
        {headline !== undefined && <div className="calc-card-headline">{headline}</div>}
      </div>
      {open && (
        <div className="calc-card-body" id={bodyId}>
          {children}
        </div>
      )}
    </section>
  );
}
