// The one list of forms holding text the user typed and has not saved yet.
// Every editing form registers here while it differs from what is stored;
// every way of closing something (a panel's ✕, Escape, a click outside,
// opening another record, locking) asks this list before anything goes.
// Forms are found by where they sit in the page: closing a layer concerns
// only the forms inside it.

/** Where a kept draft reopens after the next unlock. */
export interface DraftPlace {
  panel?: 'conditions' | 'journal' | 'appointments' | 'settings';
  /** The document drawer for this document. */
  document?: number;
}

export interface UnsavedForm {
  /** Names the form across a lock: "journal:new", "document:12". */
  key: string;
  /** What the user was writing, after "You were writing": "a journal entry". */
  label: string;
  place: DraftPlace;
  /** Whether it holds changes now. */
  dirty(): boolean;
  /** The form's element: closing a layer asks about the forms inside it. */
  element(): HTMLElement | null;
  /** Saves; true when saved, false when the form stays open showing why not. */
  save(): Promise<boolean>;
  /** The typed values as plain data, to be handed back after a lock. */
  values(): unknown;
  /** Closes the form alone (an inline form inside a panel), for Escape. */
  close?: () => void;
  /**
   * Saves as typed (a change waits only for a short timer): leaving saves it
   * without asking, since there is nothing the user could want to discard.
   */
  savesItself?: boolean;
}

/** A form's typed values kept across a lock. */
export interface KeptDraft {
  key: string;
  label: string;
  place: DraftPlace;
  values: unknown;
}

export class UnsavedRegistry {
  private forms = new Map<number, UnsavedForm>();
  private next = 1;

  /** Registers a form while it is shown; the returned function takes it off again. */
  add(form: UnsavedForm): () => void {
    const id = this.next++;
    this.forms.set(id, form);
    return () => this.forms.delete(id);
  }

  /** Forms with changes inside `scope`, or everywhere when it is null. */
  within(scope: Element | null): UnsavedForm[] {
    const all = [...this.forms.values()].filter((form) => form.dirty());
    if (scope === null) return all;
    return all.filter((form) => {
      const element = form.element();
      return element !== null && scope.contains(element);
    });
  }

  /** The innermost inline form around `element` that can close by itself. */
  closableAround(element: Element | null): UnsavedForm | null {
    if (element === null) return null;
    let best: UnsavedForm | null = null;
    for (const form of this.forms.values()) {
      const own = form.element();
      if (form.close === undefined || own === null || !own.contains(element)) continue;
      if (best === null || best.element()?.contains(own)) best = form;
    }
    return best;
  }

  /** The values of every form with changes, for keeping across a lock. */
  drafts(): KeptDraft[] {
    return this.within(null).map(({ key, label, place, values }) => ({ key, label, place, values: values() }));
  }
}

/** The kept drafts read back from the vault; nothing usable gives an empty list. */
export function parseDrafts(text: string | null): KeptDraft[] {
  if (text === null) return [];
  try {
    const parsed: unknown = JSON.parse(text);
    if (!Array.isArray(parsed)) return [];
    return parsed.filter(
      (d): d is KeptDraft =>
        typeof d === 'object' && d !== null && typeof d.key === 'string' && typeof d.label === 'string' && typeof d.place === 'object',
    );
  } catch {
    return [];
  }
}

/** "a journal entry", "a journal entry and a document's details", "a, b and c". */
export function joinLabels(labels: readonly string[]): string {
  const unique = [...new Set(labels)];
  if (unique.length <= 1) return unique[0] ?? '';
  return `${unique.slice(0, -1).join(', ')} and ${unique[unique.length - 1]}`;
}

/** The question asked before a layer holding changes closes. */
export function unsavedQuestion(labels: readonly string[]): string {
  return `You have changes in ${joinLabels(labels)} that are not saved yet.`;
}

/** The offer after unlock. */
export function draftsOfferText(drafts: readonly KeptDraft[]): string {
  return `You were writing ${joinLabels(drafts.map((d) => d.label))} when Quillbrook locked.`;
}

/** Said after unlock when the auto-lock could not keep the text. */
export function draftsLostText(labels: readonly string[], reason: string): string {
  return `Quillbrook locked while you were writing ${joinLabels(labels)}, and the text could not be kept: ${reason}`;
}
