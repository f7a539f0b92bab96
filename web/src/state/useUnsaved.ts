// How forms and layers reach the one list of unsaved forms (./unsaved.ts).
//
// A FORM that edits a record registers while it holds changes:
//
//   const box = useRef<HTMLFormElement>(null);
//   const kept = useKeptDraft<Values>('journal:new');      // text kept across a lock, if any
//   useUnsavedForm({ key: 'journal:new', label: 'a journal entry', place: { panel: 'journal' },
//                    dirty, element: box, save, values: () => draft, close: onDone });
//
// A LAYER (panel, drawer, dialog) closes through `leave`, which asks "Save
// changes?" when forms inside it hold changes and goes ahead only after Save
// succeeded or Discard was chosen.
//
// Outside the main frame (component tests, the lock screen) there is no list:
// forms register nowhere and layers close at once.
import { createContext, useContext, useEffect, useRef, useState, type RefObject } from 'react';
import type { DraftPlace, UnsavedRegistry } from './unsaved';

export interface UnsavedApi {
  registry: UnsavedRegistry;
  /** Goes ahead with `proceed` once nothing inside `scope` (null: anywhere) holds unsaved changes. */
  leave(scope: Element | null, proceed: () => void): void;
  /** Escape inside `layer`: the inline form around the focus closes first, else the layer. */
  escape(layer: Element | null, closeLayer: () => void): void;
  /** The values kept across a lock for `key`, until the form that uses them has shown them. */
  keptDraft(key: string): unknown;
  /** The kept values for `key` are in a form now. */
  draftUsed(key: string): void;
}

export const UnsavedContext = createContext<UnsavedApi | null>(null);

export function useUnsavedApi(): UnsavedApi | null {
  return useContext(UnsavedContext);
}

/** `leave(scope, proceed)`: asks about changes inside scope first; goes ahead at once outside the frame. */
export function useLeave(): (scope: Element | null, proceed: () => void) => void {
  const api = useContext(UnsavedContext);
  return api === null ? (_scope, proceed) => proceed() : api.leave;
}

export interface UnsavedFormOptions {
  key: string;
  label: string;
  place: DraftPlace;
  /** Holds changes; a function for a form that learns it outside a render (a save waiting on a timer). */
  dirty: boolean | (() => boolean);
  element: RefObject<HTMLElement | null>;
  /** True when saved; false leaves the form open with its error shown. */
  save: () => Promise<boolean>;
  values: () => unknown;
  /** An inline form that can close by itself (Escape closes it rather than its panel). */
  close?: () => void;
  /** Saves as typed: leaving saves it at once instead of asking. */
  savesItself?: boolean;
}

/** Registers the form while it is shown; it counts as unsaved while `dirty`. */
export function useUnsavedForm(options: UnsavedFormOptions): void {
  const api = useContext(UnsavedContext);
  const latest = useRef(options);
  latest.current = options;
  const closable = options.close !== undefined;
  const savesItself = options.savesItself === true;
  useEffect(() => {
    if (api === null) return;
    const now = () => latest.current;
    return api.registry.add({
      get key() {
        return now().key;
      },
      get label() {
        return now().label;
      },
      get place() {
        return now().place;
      },
      dirty: () => {
        const { dirty } = now();
        return typeof dirty === 'function' ? dirty() : dirty;
      },
      element: () => now().element.current,
      save: () => now().save(),
      values: () => now().values(),
      ...(closable ? { close: () => now().close?.() } : {}),
      savesItself,
    });
  }, [api, closable, savesItself]);
}

/**
 * The values kept across a lock for `key`, read once when the form appears
 * (null when none); the form starts from them instead of the stored record.
 */
export function useKeptDraft<T>(key: string): T | null {
  const api = useContext(UnsavedContext);
  const [kept] = useState(() => (api?.keptDraft(key) ?? null) as T | null);
  useEffect(() => {
    if (kept !== null) api?.draftUsed(key);
  }, [api, key, kept]);
  return kept;
}

/** Whether a kept draft waits for `key` (a panel opens the form that will take it). */
export function useHasKeptDraft(key: string): boolean {
  const api = useContext(UnsavedContext);
  return api !== null && api.keptDraft(key) != null;
}
