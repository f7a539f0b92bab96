// Measured pagination: cuts a laid-out report into page-sized blocks, each
// ending in the report's footer, so every printed page carries it (the web
// view repeats no fixed element per page).
//
// The report's top-level blocks are placed one by one into the current page
// and measured there. A block that does not fit moves to the next page whole,
// unless it can be split: a table splits between rows (its column heads
// repeat on the new page) and an element marked data-print-split splits
// between its children, which may split in turn. Markers on blocks:
//   data-print-break-before / data-print-break-after  force a page break
//   data-print-keep-with-next  (and every h2, h3) never ends a page
// A single block taller than a page is placed alone and clipped by its page.
//
// Works on plain DOM nodes; runs in the page while #print-root is laid out
// at the printed width (print.css, .print-measuring).

export const PAGE_CLASS = 'print-page';
export const PAGE_BODY_CLASS = 'print-page__body';
export const PAGE_FOOTER_CLASS = 'print-page__footer';

/** Rounding slack in CSS pixels when comparing heights. */
const TOLERANCE = 0.5;

interface OpenContainer {
  source: Element;
  shell: Element;
}

function isSplittable(el: Element): boolean {
  return el.tagName === 'TABLE' || el.hasAttribute('data-print-split');
}

function keepsWithNext(el: Element): boolean {
  return el.tagName === 'H2' || el.tagName === 'H3' || el.hasAttribute('data-print-keep-with-next');
}

/** Where a container's units live: a table's rows sit in its body. */
function contentOf(el: Element): Element {
  if (el.tagName === 'TABLE') {
    const body = (el as HTMLTableElement).tBodies[0];
    if (body) return body;
  }
  return el;
}

/** The units a splittable block is cut between. */
function unitsOf(el: Element): Element[] {
  if (el.tagName === 'TABLE') {
    const rows: Element[] = [];
    for (const body of Array.from((el as HTMLTableElement).tBodies)) rows.push(...Array.from(body.rows));
    return rows;
  }
  return Array.from(el.children);
}

/** An empty copy of a container; a table keeps its caption-less column heads. */
function shellOf(el: Element): Element {
  const shell = el.cloneNode(false) as Element;
  if (el.tagName === 'TABLE') {
    const table = el as HTMLTableElement;
    if (table.tHead) shell.appendChild(table.tHead.cloneNode(true));
    const body = table.tBodies[0];
    shell.appendChild(body ? body.cloneNode(false) : el.ownerDocument.createElement('tbody'));
  }
  return shell;
}

class Paginator {
  readonly pages: HTMLElement[] = [];
  private body!: HTMLElement;
  private placedOnPage = 0;
  private breakPending = false;
  private readonly open: OpenContainer[] = [];

  constructor(
    private readonly host: HTMLElement,
    private readonly footer: string,
  ) {
    this.newPage();
  }

  private newPage(): void {
    const previous = this.body as HTMLElement | undefined;
    const doc = this.host.ownerDocument;
    const page = doc.createElement('section');
    page.className = PAGE_CLASS;
    const body = doc.createElement('div');
    body.className = PAGE_BODY_CLASS;
    const footer = doc.createElement('footer');
    footer.className = PAGE_FOOTER_CLASS;
    footer.textContent = this.footer;
    page.append(body, footer);
    this.host.appendChild(page);
    this.pages.push(page);
    this.body = body;
    this.placedOnPage = 0;
    this.breakPending = false;
    // Containers still open continue on the new page; copies left empty on
    // the old one (a table head with no rows under it) go.
    const old = this.open.map((container) => container.shell);
    let parent: Element = body;
    for (const container of this.open) {
      container.shell = shellOf(container.source);
      parent.appendChild(container.shell);
      parent = contentOf(container.shell);
    }
    if (previous === undefined) return;
    for (const shell of old.reverse()) {
      if (contentOf(shell).children.length === 0) shell.remove();
    }
  }

  private target(): Element {
    const last = this.open[this.open.length - 1];
    return last ? contentOf(last.shell) : this.body;
  }

  private overflows(): boolean {
    return this.body.scrollHeight > this.body.clientHeight + TOLERANCE;
  }

  place(node: Element): void {
    if (this.breakPending || (node.hasAttribute('data-print-break-before') && this.placedOnPage > 0)) {
      this.newPage();
    }
    const target = this.target();
    target.appendChild(node);
    if (!this.overflows()) {
      this.placed(node);
      return;
    }
    node.remove();
    if (isSplittable(node)) {
      this.split(node);
      return;
    }
    if (this.placedOnPage === 0) {
      // Taller than a whole page: it gets a page to itself.
      target.appendChild(node);
      this.placed(node);
      return;
    }
    // A heading never ends a page: it moves on with what follows it.
    const carried: Element[] = [];
    while (target.lastElementChild && keepsWithNext(target.lastElementChild) && carried.length < this.placedOnPage) {
      carried.unshift(target.lastElementChild);
      target.lastElementChild.remove();
    }
    this.newPage();
    for (const heading of carried) this.target().appendChild(heading);
    this.placedOnPage = carried.length;
    this.place(node);
  }

  private placed(node: Element): void {
    this.placedOnPage += 1;
    if (node.hasAttribute('data-print-break-after')) this.breakPending = true;
  }

  private split(node: Element): void {
    const units = unitsOf(node);
    const container: OpenContainer = { source: node, shell: shellOf(node) };
    this.target().appendChild(container.shell);
    this.open.push(container);
    for (const unit of units) this.place(unit);
    this.open.pop();
    if (contentOf(container.shell).children.length === 0) container.shell.remove();
    if (node.hasAttribute('data-print-break-after')) this.breakPending = true;
  }
}

/**
 * Moves the children of `source` into page blocks appended to `host`, each
 * page ending in `footer`. Returns the pages (at least one).
 */
export function paginate(host: HTMLElement, source: Element, footer: string): HTMLElement[] {
  const paginator = new Paginator(host, footer);
  for (const block of Array.from(source.children)) paginator.place(block);
  return paginator.pages;
}
