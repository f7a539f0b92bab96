import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { call } from '../bridge/commands';
import { useAlive } from '../state/hooks';
import {
  parseDrafts,
  unsavedQuestion,
  UnsavedRegistry,
  type DraftPlace,
  type KeptDraft,
  type UnsavedForm,
} from '../state/unsaved';
import { UnsavedContext, type UnsavedApi } from '../state/useUnsaved';
import { Button, ConfirmDialog, Dialog } from '../ui';
import { DraftNoticesContext, type DraftNoticesState } from './DraftNotices';

/** What the auto-lock could not keep, said after the next unlock. */
export interface DraftsLost {
  labels: string[];
  reason: string;
}

interface Asking {
  forms: UnsavedForm[];
  proceed: () => void;
}

export interface UnsavedProviderProps {
  registry: UnsavedRegistry;
  /** Opens the panel or drawer a kept draft belongs to. */
  openPlace: (place: DraftPlace) => void;
  draftsLost: DraftsLost | null;
  children: ReactNode;
}

/**
 * Holds the list of unsaved forms for the main frame, asks "Save changes?"
 * before a layer holding changes closes, and keeps the offer of the text
 * kept across the last lock (`DraftNotices` shows it).
 */
export function UnsavedProvider({ registry, openPlace, draftsLost, children }: UnsavedProviderProps) {
  const [asking, setAsking] = useState<Asking | null>(null);
  const [offered, setOffered] = useState<KeptDraft[]>([]);
  const [lostShown, setLostShown] = useState(draftsLost);
  const kept = useRef(new Map<string, unknown>());
  const alive = useAlive();

  // Once per unlock (the frame mounts anew): the kept text leaves the vault as it is read.
  useEffect(() => {
    call('take_drafts').then(
      (text) => alive() && setOffered(parseDrafts(text)),
      () => undefined,
    );
  }, [alive]);

  const leave = useCallback(
    (scope: Element | null, proceed: () => void) => {
      const changed = registry.within(scope);
      // Forms that save as typed are saved on the way out; only the others are asked about.
      for (const form of changed) if (form.savesItself) void form.save();
      const forms = changed.filter((form) => !form.savesItself);
      if (forms.length === 0) proceed();
      else setAsking({ forms, proceed });
    },
    [registry],
  );

  const api: UnsavedApi = useMemo(
    () => ({
      registry,
      leave,
      escape(layer, closeLayer) {
        const form = registry.closableAround(document.activeElement);
        if (form !== null && layer?.contains(form.element() ?? null)) {
          const own = form.element();
          leave(own, () => form.close?.());
        } else leave(layer, closeLayer);
      },
      keptDraft: (key) => kept.current.get(key) ?? null,
      draftUsed: (key) => void kept.current.delete(key),
    }),
    [registry, leave],
  );

  const notices: DraftNoticesState = {
    offered,
    lost: lostShown,
    continueDrafts() {
      for (const draft of offered) kept.current.set(draft.key, draft.values);
      const places = offered.map((draft) => draft.place);
      setOffered([]);
      for (const place of places) openPlace(place);
    },
    discardDrafts: () => setOffered([]),
    closeLost: () => setLostShown(null),
  };

  return (
    <UnsavedContext.Provider value={api}>
      <DraftNoticesContext.Provider value={notices}>{children}</DraftNoticesContext.Provider>
      {asking !== null && (
        <SaveChangesDialog
          forms={asking.forms}
          onSaved={() => {
            setAsking(null);
            asking.proceed();
          }}
          onDiscard={() => {
            setAsking(null);
            asking.proceed();
          }}
          onKeep={() => {
            setAsking(null);
            asking.forms[0]?.element()?.querySelector<HTMLElement>('input, textarea, select')?.focus();
          }}
          onFailed={() => setAsking(null)}
        />
      )}
    </UnsavedContext.Provider>
  );
}

interface SaveChangesDialogProps {
  forms: UnsavedForm[];
  onSaved: () => void;
  onDiscard: () => void;
  onKeep: () => void;
  /** A save failed: the form shows why, and stays open. */
  onFailed: () => void;
}

/** "Save changes?" with Save / Discard / Keep editing; "Keep editing" is the safe default. */
function SaveChangesDialog({ forms, onSaved, onDiscard, onKeep, onFailed }: SaveChangesDialogProps) {
  const keep = useRef<HTMLButtonElement>(null);
  const [saving, setSaving] = useState(false);
  async function saveAll() {
    setSaving(true);
    for (const form of forms) {
      const saved = await form.save().catch(() => false);
      if (!saved) return onFailed();
    }
    onSaved();
  }
  return (
    <Dialog
      title="Save changes?"
      onClose={onKeep}
      initialFocus={keep}
      testId="save-changes"
      actions={
        <>
          <Button ref={keep} onClick={onKeep}>
            Keep editing
          </Button>
          <Button variant="danger" onClick={onDiscard} disabled={saving}>
            Discard
          </Button>
          <Button variant="primary" onClick={() => void saveAll()} disabled={saving}>
            {saving ? 'Saving…' : 'Save'}
          </Button>
        </>
      }
    >
      <p>{unsavedQuestion(forms.map((form) => form.label))}</p>
    </Dialog>
  );
}

/** Asked before a lock by hand while forms hold changes. */
export function LockAnywayDialog({ labels, onLock, onKeep }: { labels: string[]; onLock: () => void; onKeep: () => void }) {
  return (
    <ConfirmDialog
      title="Lock with unsaved changes?"
      cancelLabel="Keep editing"
      confirmLabel="Lock anyway"
      confirmVariant="primary"
      testId="lock-anyway"
      onConfirm={onLock}
      onCancel={onKeep}
    >
      {unsavedQuestion(labels)} Locking keeps them encrypted in the vault and offers them back when you unlock.
    </ConfirmDialog>
  );
}
