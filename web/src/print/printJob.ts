// The print job: puts a report's layout into the print root, lets it be drawn,
// and asks the back end to print it to a PDF file. The host prints a copy of
// the paginated markup it is sent (export_journal_pdf's `html`), so the same
// job serves the desktop window and a browser tab.
//
// Jobs run one at a time, in the order they were asked for: there is one
// print root, and a bundle of several PDFs prints them one after another.

import { toCommandError } from '../bridge/bridge';
import { call, type CommandArgs } from '../bridge/commands';
import { placeLayout, clearLayout, type PrintLayout } from './placeLayout';
import { findPrintRoot } from './printRoot';

// Screens build their layouts beside the job that prints them.
export type { PrintLayout };

export const PRINT_AREA_MISSING = "The print area is missing — couldn't create the PDF.";

/** How long the placed layout is given to be drawn before printing. */
export const DRAW_PAUSE_MS = 120;

export type PrintOutcome = { ok: true } | { ok: false; message: string };

/** What a job needs from the page; tests hand in fakes. */
export interface PrintEnv<Root = HTMLElement> {
  findRoot(): Root | null;
  /** Lays the layout out in the root, paginated; returns the root's markup. */
  place(root: Root, layout: PrintLayout): Promise<string> | string;
  clear(root: Root): void;
  call(name: 'export_journal_pdf', args: CommandArgs<'export_journal_pdf'>): Promise<unknown>;
  wait(ms: number): Promise<void>;
}

export type PrintJob = (
  layout: PrintLayout,
  destPath: string,
  done?: (outcome: PrintOutcome) => void,
) => Promise<PrintOutcome>;

export function createPrintJob<Root>(env: PrintEnv<Root>): PrintJob {
  let queue: Promise<unknown> = Promise.resolve();

  async function run(layout: PrintLayout, destPath: string): Promise<PrintOutcome> {
    const root = env.findRoot();
    if (root === null) return { ok: false, message: PRINT_AREA_MISSING };
    try {
      const html = await env.place(root, layout);
      await env.wait(DRAW_PAUSE_MS);
      await env.call('export_journal_pdf', { destPath, html });
      return { ok: true };
    } catch (reason) {
      return { ok: false, message: toCommandError(reason).message };
    } finally {
      env.clear(root);
    }
  }

  return (layout, destPath, done) => {
    const job = queue.then(() => run(layout, destPath));
    queue = job;
    if (done) void job.then(done);
    return job;
  };
}

const pageEnv: PrintEnv = {
  findRoot: () => findPrintRoot(),
  place: placeLayout,
  clear: clearLayout,
  call: (name, args) => call(name, args),
  wait: (ms) => new Promise((resolve) => window.setTimeout(resolve, ms)),
};

let pagePrintJob: PrintJob | null = null;

/**
 * Prints `layout` to a PDF at `destPath` and reports the outcome (also to
 * `done` when given). Failures carry the message to show as it is.
 */
export const printJob: PrintJob = (layout, destPath, done) => {
  pagePrintJob ??= createPrintJob(pageEnv);
  return pagePrintJob(layout, destPath, done);
};
