import { describe, expect, it } from 'vitest';
import { CommandError } from '../bridge/bridge';
import { createPrintJob, DRAW_PAUSE_MS, PRINT_AREA_MISSING, type PrintEnv, type PrintLayout } from './printJob';

interface FakeRoot {
  content: string | null;
}

const layout = (footer: string): PrintLayout => ({ content: null, footer });

/** A page with a print root whose layout shows up as its footer text. */
function fakePage(answer: (args: Record<string, unknown>) => Promise<unknown> = async () => null) {
  const root: FakeRoot = { content: null };
  const log: string[] = [];
  const env: PrintEnv<FakeRoot> = {
    findRoot: () => root,
    place(r, l) {
      log.push(`place ${l.footer}`);
      r.content = `<section>${l.footer}</section>`;
      return r.content;
    },
    clear(r) {
      log.push('clear');
      r.content = null;
    },
    async call(name, args) {
      log.push(`call ${name} ${String(args.destPath)} ${String(args.html)} shown:${root.content !== null}`);
      return answer(args);
    },
    async wait(ms) {
      log.push(`wait ${ms}`);
    },
  };
  return { root, log, env };
}

describe('print job', () => {
  it('places the layout, pauses, sends its markup with the path, and empties the root afterwards', async () => {
    const { root, log, env } = fakePage();
    const done: unknown[] = [];
    const outcome = await createPrintJob(env)(layout('Journal'), '/tmp/out/Journal.pdf', (o) => done.push(o));

    expect(outcome).toEqual({ ok: true });
    expect(done).toEqual([{ ok: true }]);
    expect(log).toEqual([
      'place Journal',
      `wait ${DRAW_PAUSE_MS}`,
      'call export_journal_pdf /tmp/out/Journal.pdf <section>Journal</section> shown:true',
      'clear',
    ]);
    expect(DRAW_PAUSE_MS).toBe(120);
    expect(root.content).toBeNull();
  });

  it.each([
    ['an AppError', { kind: 'io', message: "Couldn't create the export folder: Not a directory" }, "Couldn't create the export folder: Not a directory"],
    ['a CommandError', new CommandError('internal', 'PDF export did not start.'), 'PDF export did not start.'],
    ['a plain-text refusal', 'command `export_journal_pdf` is not available yet', 'command `export_journal_pdf` is not available yet'],
  ])('reports %s from the back end by its message, unchanged, and still empties the root', async (_, failure, message) => {
    const { root, env } = fakePage(() => Promise.reject(failure));
    expect(await createPrintJob(env)(layout('Journal'), '/x.pdf')).toEqual({ ok: false, message });
    expect(root.content).toBeNull();
  });

  it('stops at once when the page has no print root', async () => {
    const { log, env } = fakePage();
    env.findRoot = () => null;
    const done: unknown[] = [];
    const outcome = await createPrintJob(env)(layout('Journal'), '/x.pdf', (o) => done.push(o));
    expect(outcome).toEqual({ ok: false, message: "The print area is missing — couldn't create the PDF." });
    expect(PRINT_AREA_MISSING).toBe("The print area is missing — couldn't create the PDF.");
    expect(done).toEqual([outcome]);
    expect(log).toEqual([]);
  });

  it('runs jobs one after another, so only one layout is ever in the print root', async () => {
    let release!: () => void;
    const first = new Promise<void>((resolve) => (release = resolve));
    const { log, env } = fakePage(async (args) => {
      if (args.destPath === '/a.pdf') await first;
      return null;
    });
    const job = createPrintJob(env);
    const a = job(layout('A'), '/a.pdf');
    const b = job(layout('B'), '/b.pdf');
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(log.filter((l) => l.startsWith('place'))).toEqual(['place A']);

    release();
    expect(await Promise.all([a, b])).toEqual([{ ok: true }, { ok: true }]);
    expect(log).toEqual([
      'place A',
      'wait 120',
      'call export_journal_pdf /a.pdf <section>A</section> shown:true',
      'clear',
      'place B',
      'wait 120',
      'call export_journal_pdf /b.pdf <section>B</section> shown:true',
      'clear',
    ]);
  });

  it('turns a layout that fails to render into a failed job, and the next job still runs', async () => {
    const { env } = fakePage();
    const place = env.place;
    env.place = (r, l) => {
      if (l.footer === 'broken') throw new Error('Cannot read properties of undefined');
      return place(r, l);
    };
    const job = createPrintJob(env);
    expect(await job(layout('broken'), '/a.pdf')).toEqual({ ok: false, message: 'Cannot read properties of undefined' });
    expect(await job(layout('fine'), '/b.pdf')).toEqual({ ok: true });
  });
});
