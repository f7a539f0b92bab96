// The document list with 10,000 documents in a real browser: how long the
// longest main-thread task lasts while the list is scrolled from top to end.
//
// Run on demand (never in CI), after `make build`:
//   node bench/document_list_scroll.mjs
// Figures go to bench/README.md. The floor is one animation frame at 60 Hz
// (16.7 ms): a longest task under it means scrolling never drops a frame.

import { command, launchBrowser, startServer, useBuiltInterface } from '../tests/e2e/harness.mjs';
import { PASSWORD, waitForPhase } from '../tests/e2e/steps.mjs';

const COUNT = Number(process.env.DOCUMENTS || 10_000);
const CATEGORIES = ['VA Medical Records', 'Service Treatment Records', 'Financial', 'Other', 'Claim Correspondence'];

const server = await startServer();
const browser = await launchBrowser();
try {
  await useBuiltInterface(browser.context, server);
  await command(server, 'setup', { password: PASSWORD });
  const started = Date.now();
  for (let i = 0; i < COUNT; i += 1) {
    const reply = await command(server, 'create_document', {
      new: {
        title: `Document ${String(i).padStart(5, '0')}`,
        category: CATEGORIES[i % CATEGORIES.length],
        extraCategories: i % 7 === 0 ? ['Other'] : [],
        docDate: `20${String(10 + (i % 15)).padStart(2, '0')}-0${1 + (i % 9)}-1${i % 10}`,
        tags: [`tag${i % 40}`, `batch${i % 3}`],
      },
    });
    if (reply.status !== 200) throw new Error(JSON.stringify(reply.body));
  }
  console.log(`created ${COUNT} documents in ${((Date.now() - started) / 1000).toFixed(1)} s`);

  const page = await browser.newPage();
  await page.setViewportSize({ width: 1400, height: 1000 });
  await page.goto(server.url);
  await waitForPhase(page, 'unlocked');
  await page.getByTestId('document-row').first().waitFor({ timeout: 60_000 });

  const result = await page.evaluate(async () => {
    const tasks = [];
    const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((entry) => entry.duration)));
    observer.observe({ type: 'longtask', buffered: false });
    const scroller = document.querySelector('[data-testid="document-scroller"]');
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const frameTimes = [];
    let last = performance.now();
    const begin = last;
    // A fast fling: 600 px (about ten rows) per frame until the end.
    while (scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 1) {
      scroller.scrollTop += 600;
      await frame();
      const now = performance.now();
      frameTimes.push(now - last);
      last = now;
    }
    await frame();
    observer.disconnect();
    frameTimes.sort((a, b) => a - b);
    return {
      frames: frameTimes.length,
      seconds: (performance.now() - begin) / 1000,
      longestTask: tasks.length ? Math.max(...tasks) : 0,
      longTasks: tasks.length,
      medianFrame: frameTimes[Math.floor(frameTimes.length / 2)],
      p99Frame: frameTimes[Math.floor(frameTimes.length * 0.99)],
      rowsInPage: document.querySelectorAll('[data-testid="document-row"]').length,
      lastRow: [...document.querySelectorAll('[data-testid="document-row"]')]
        .sort((a, b) => Number(b.getAttribute('aria-rowindex')) - Number(a.getAttribute('aria-rowindex')))[0]
        ?.querySelector('.doc-title')?.textContent ?? null,
    };
  });
  console.log(JSON.stringify({ documents: COUNT, ...result }, null, 2));
} finally {
  await browser.close();
  await server.stop();
}

