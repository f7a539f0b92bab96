import { useState } from 'react';
import { ALL_DONE_TEXT, checklist, checklistSummary, type VaultFacts } from '../../rules/gettingStarted';
import { STORAGE_KEYS, perVaultFlag, setPerVaultFlag } from '../../rules/preferences';
import { useFrame } from '../../frame/frame';
import { Button } from '../../ui';

/** The five first steps, folded into one line until the user asks to see them. */
export function GettingStarted({ facts }: { facts: VaultFacts }) {
  const frame = useFrame();
  const [hidden, setHidden] = useState(() => perVaultFlag(window.localStorage, STORAGE_KEYS.gettingStartedDismissed, frame.dataDir));
  const [expanded, setExpanded] = useState(false);
  if (hidden) return null;

  const steps = checklist(facts);
  const hide = (
    <Button
      variant="quiet"
      title="Hide this checklist permanently"
      onClick={() => {
        setPerVaultFlag(window.localStorage, STORAGE_KEYS.gettingStartedDismissed, frame.dataDir);
        setHidden(true);
      }}
    >
      Hide
    </Button>
  );

  if (steps.every((step) => step.done)) {
    return (
      <section className="strip getting-started" aria-label="Getting started">
        <p>{ALL_DONE_TEXT}</p>
        {hide}
      </section>
    );
  }

  return (
    <section className="strip getting-started" aria-label="Getting started" data-testid="getting-started">
      <div className="strip-line">
        <p>{checklistSummary(steps)}</p>
        <Button variant="quiet" aria-expanded={expanded} onClick={() => setExpanded((value) => !value)}>
          {expanded ? 'Collapse' : 'Show steps'}
        </Button>
        {hide}
      </div>
      {expanded && (
        <ul className="steps">
          {steps.map((step) => (
            <li key={step.label} className={step.done ? 'done' : ''}>
              <span aria-hidden="true">{step.done ? '☑' : '☐'}</span>
              <span className="visually-hidden">{step.done ? 'Done: ' : 'To do: '}</span>
              <span className="step-label">{step.label}</span>
              {!step.done && step.hint && <span className="muted step-hint">{step.hint}</span>}
              {!step.done && step.open && (
                <Button onClick={() => frame.openPanel({ name: step.open!.target })}>{step.open.label}</Button>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
