// The one background queue that makes documents searchable. It lives as long
// as the page: imports, the "Make searchable" strip and the drawer all add to
// it, and it reads one document at a time so the computer stays usable.
// Components follow its progress through `useExtractionProgress`.
import { useSyncExternalStore } from 'react';
import { call } from '../bridge/commands';
import { openOcrSource } from '../bridge/ocrImages';
import { recognisePage } from '../bridge/ocrPage';
import {
  errorText,
  extractDocumentText,
  type ExtractionDeps,
  type ExtractionProgress,
  type ExtractionReport,
} from '../rules/textExtraction';

/** Reads one document, telling its title once known and each page as it starts. */
export type ExtractionJob = (
  id: number,
  progress: { title(title: string): void; page(page: number, pages: number): void },
) => Promise<ExtractionReport>;

export interface ExtractionQueue {
  /** Queues a document; a document already queued or being read gives the same promise. */
  add(id: number): Promise<ExtractionReport>;
  progress(): ExtractionProgress;
  /** Called on every progress change and after each document's text is stored. */
  subscribe(listener: () => void): () => void;
  /** Called once after each document's text is stored. */
  onStored(listener: (id: number) => void): () => void;
}

const IDLE: ExtractionProgress = { current: null, position: 0, total: 0 };

export function createExtractionQueue(job: ExtractionJob): ExtractionQueue {
  const waiting: { id: number; settle: (report: ExtractionReport) => void }[] = [];
  const promises = new Map<number, Promise<ExtractionReport>>();
  const listeners = new Set<() => void>();
  const storedListeners = new Set<(id: number) => void>();
  let state = IDLE;
  let finished = 0;
  let running = false;

  const publish = (next: ExtractionProgress) => {
    state = next;
    for (const listener of [...listeners]) listener();
  };

  async function runOne(id: number): Promise<ExtractionReport> {
    const total = finished + 1 + waiting.length;
    const current = { id, title: '', page: 0, pages: 0 };
    publish({ current, position: finished + 1, total });
    const update = (change: Partial<typeof current>) => {
      Object.assign(current, change);
      publish({ current: { ...current }, position: finished + 1, total: finished + 1 + waiting.length });
    };
    try {
      return await job(id, { title: (title) => update({ title }), page: (page, pages) => update({ page, pages }) });
    } catch (reason) {
      // The job stores and reports its own failures; this is a last guard so the queue keeps going.
      return { pagesWithText: 0, failedPages: 0, pagesSkipped: false, firstError: errorText(reason) };
    }
  }

  async function drain() {
    if (running) return;
    running = true;
    while (waiting.length > 0) {
      const next = waiting.shift()!;
      const report = await runOne(next.id);
      finished += 1;
      promises.delete(next.id);
      for (const listener of [...storedListeners]) listener(next.id);
      next.settle(report);
    }
    running = false;
    finished = 0;
    publish(IDLE);
  }

  return {
    add(id) {
      const known = promises.get(id);
      if (known !== undefined) return known;
      const promise = new Promise<ExtractionReport>((settle) => waiting.push({ id, settle }));
      promises.set(id, promise);
      if (running) publish({ ...state, total: finished + 1 + waiting.length });
      void drain();
      return promise;
    },
    progress: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    onStored(listener) {
      storedListeners.add(listener);
      return () => storedListeners.delete(listener);
    },
  };
}

const backEnd: ExtractionDeps = {
  readFile: (id) => call('read_document_blob', { id }),
  openPages: (bytes, file) => openOcrSource(bytes, file),
  recognise: recognisePage,
  storeText: (id, pages) => call('set_document_text', { id, pages }).then(() => undefined),
};

/** The real job: looks the document up, then reads it through the back end. */
export function backEndJob(deps: ExtractionDeps = backEnd): ExtractionJob {
  return async (id, progress) => {
    const document = await call('get_document', { id });
    progress.title(document.title);
    return extractDocumentText(document, deps, progress.page);
  };
}

let shared: ExtractionQueue | null = null;

/** The page's one queue. */
export function extractionQueue(): ExtractionQueue {
  shared ??= createExtractionQueue(backEndJob());
  return shared;
}

/**
 * Queues a document for text extraction in the background (called after each
 * import). Resolves with the report once its text is stored; never rejects.
 */
export function queueTextExtraction(id: number): Promise<ExtractionReport> {
  return extractionQueue().add(id);
}

export function useExtractionProgress(): ExtractionProgress {
  const queue = extractionQueue();
  return useSyncExternalStore(queue.subscribe, queue.progress);
}
