import { useEffect, useState } from 'react';
import { call, hostCall } from '../../bridge/commands';
import { VA_CLAIM_STATUS_URL, VA_WEBSITE_NAME } from '../../rules/config';
import { useAlive } from '../../state/hooks';
import { useFrame } from '../../frame/frame';
import { claimTrackerText, parseClaimTracker, stageId, withStandardStages, type ClaimStage } from '../../rules/trackers';
import { Button } from '../../ui';
import { CardActions } from '../dashboard/CardActions';
import './dashboardCards.css';

/** Dashboard card: the user's own notes of the claim stages the VA website shows. */
export function ClaimTrackerCard() {
  const [stages, setStages] = useState<ClaimStage[] | null>(null);
  const [label, setLabel] = useState('');
  const [date, setDate] = useState('');
  const alive = useAlive();
  const frame = useFrame();

  useEffect(() => {
    call('get_claim_tracker').then(
      (text) => alive() && setStages(parseClaimTracker(text)),
      () => alive() && setStages([]),
    );
  }, [alive]);

  const store = (next: ClaimStage[]) => {
    setStages(next);
    // Errors are ignored: the tracker on screen stays as edited.
    call('set_claim_tracker', { json: claimTrackerText(next) }).catch(() => undefined);
  };
  const edit = (id: string, patch: Partial<ClaimStage>) =>
    store((stages ?? []).map((stage) => (stage.id === id ? { ...stage, ...patch } : stage)));
  const add = () => {
    if (label.trim() === '' || stages === null) return;
    store([...stages, { id: stageId(), label: label.trim(), date, done: false }]);
    setLabel('');
    setDate('');
  };
  // One click removes a stage; "Undo" puts the tracker back as it was.
  const removeStage = (stage: ClaimStage) => {
    const before = stages ?? [];
    store(before.filter((s) => s.id !== stage.id));
    frame.offerUndo(`Removed “${stage.label}”.`, async () => {
      await call('set_claim_tracker', { json: claimTrackerText(before) });
      if (alive()) setStages(before);
    });
  };
  const openStatus = () => void hostCall('open_url', { url: VA_CLAIM_STATUS_URL }).catch(() => undefined);

  return (
    <div className="dash-body" data-testid="claim-tracker">
      <CardActions>
        <button type="button" className="link-button dash-link" onClick={openStatus}>
          Check status on {VA_WEBSITE_NAME} ↗
        </button>
      </CardActions>
      {stages !== null && stages.length === 0 && (
        <div>
          <p className="muted">
            Keep track of the claim stages you see on {VA_WEBSITE_NAME}. These are your own notes, not advice.
          </p>
          <Button onClick={() => store(withStandardStages(stages))}>Add the standard VA claim stages</Button>
        </div>
      )}
      {stages !== null && stages.length > 0 && (
        <ul className="stage-list">
          {stages.map((stage) => (
            <li key={stage.id} className={stage.done ? 'done' : undefined}>
              <input type="checkbox" aria-label={`Done: ${stage.label}`} checked={stage.done} onChange={(e) => edit(stage.id, { done: e.target.checked })} />
              <span className="stage-label">{stage.label}</span>
              <input className="input stage-date" type="date" aria-label={`Date of ${stage.label}`} value={stage.date} onChange={(e) => edit(stage.id, { date: e.target.value })} />
              <button type="button" className="icon-button" title="Remove" aria-label={`Remove ${stage.label}`} onClick={() => removeStage(stage)}>
                ✕
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="stage-add">
        <input
          className="input"
          aria-label="New stage"
          placeholder="Add a stage…"
          value={label}
          onChange={(e) => setLabel(e.target.value)}
          onKeyDown={(e) => e.key === 'Enter' && add()}
        />
        <input className="input stage-date" type="date" aria-label="Date of the new stage" value={date} onChange={(e) => setDate(e.target.value)} />
        <Button disabled={label.trim() === ''} onClick={add}>
          Add
        </Button>
      </div>
      <p className="dash-note">
        Your own record of what the VA website shows. Quillbrook doesn&apos;t predict decisions or give advice.
      </p>
    </div>
  );
}
