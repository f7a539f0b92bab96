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
// Any other block that cannot fit on a page of its own (a long journal
// entry, a long note) is cut between its lines and continues on the next
// pages: no text is ever left out of a printed report.
//
// Works on plain DOM nodes; runs in the page while #print-root is laid out
// at the printed width (print.css, .print-measuring).

export const PAGE_CLASS = 'print-page';
export const PAGE_BODY_CLASS = 'print-page__body';
export const PAGE_FOOTER_CLASS = 'print-page__footer';

/** Rounding slack in CSS pixels when comparing heights. */
const TOLERANCE = 0.5;

/** Where a block goes: whole on this page, whole on the next, or cut by lines. */
export type Fit = 'here' | 'next-page' | 'cut';

/**
 * The rule for one block of `height` with `room` left on the current page
 * (pages of `pageHeight`). A block that fits stays; one that would fit on a
 * page of its own moves on whole, unless it has moved already; anything
 * taller is cut between lines starting right here.
 */
export function fitOf(height: number, room: number, pageHeight: number, movedAlready = false): Fit {
  if (height <= room + TOLERANCE) return 'here';
  if (!movedAlready && height <= pageHeight + TOLERANCE && room < pageHeight - TOLERANCE) return 'next-page';
  return 'cut';
}

/** The box of one character: its top and bottom, or null when it draws nothing (a collapsed space). */
export type CharBox = { top: number; bottom: number } | null;

/**
 * Where a run of `count` characters laid out in lines is cut so that
 * everything before the cut ends above `limit`: the index of the first
 * character of the first line reaching below it. Returns `count` when every
 * line fits. Characters without a box belong to the line around them.
 */
export function lineCut(count: number, boxOf: (index: number) => CharBox, limit: number): number {
  // The first character with a box at or after `i`, or `count`.
  const drawn = (i: number): number => {
    while (i < count && boxOf(i) === null) i += 1;
    return i;
  };
  let low = 0;
  let high = count;
  while (low < high) {
    const mid = (low + high) >> 1;
    const at = drawn(mid);
    if (at === count) {
      high = mid;
      continue;
    }
    if ((boxOf(at) as NonNullable<CharBox>).bottom > limit + TOLERANCE) high = mid;
    else low = at + 1;
  }
  const first = drawn(low);
  if (first === count) return count;
  // Back to the start of that character's line.
  const top = (boxOf(first) as NonNullable<CharBox>).top;
  let start = first;
  while (start > 0) {
    const before = boxOf(start - 1);
    if (before !== null && before.top < top - TOLERANCE) break;
    start -= 1;
  }
  return start;
}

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

  place(node: Element, movedAlready = false): void {
    if (this.breakPending || (node.hasAttribute('data-print-break-before') && this.placedOnPage > 0)) {
      this.newPage();
    }
    const target = this.target();
    target.appendChild(node);
    if (!this.overflows()) {
      this.placed(node);
      return;
    }
    if (isSplittable(node)) {
      node.remove();
      this.split(node);
      return;
    }
    const room = this.room() - (node.getBoundingClientRect().top - this.body.getBoundingClientRect().top);
    const empty = this.placedOnPage === 0;
    if (empty || fitOf(this.outerHeight(node), room, this.room(), movedAlready) === 'cut') {
      this.cutByLines(node, empty);
      return;
    }
    node.remove();
    this.moveOn(target);
    this.place(node, true);
  }

  /** The height a page body offers. */
  private room(): number {
    return this.body.clientHeight;
  }

  private outerHeight(node: Element): number {
    const style = node.ownerDocument.defaultView?.getComputedStyle(node);
    const margins = style ? (parseFloat(style.marginTop) || 0) + (parseFloat(style.marginBottom) || 0) : 0;
    return node.getBoundingClientRect().height + margins;
  }

  /** Starts the next page; headings that closed this one move on with what follows them. */
  private moveOn(target: Element): void {
    const carried: Element[] = [];
    while (target.lastElementChild && keepsWithNext(target.lastElementChild) && carried.length < this.placedOnPage) {
      carried.unshift(target.lastElementChild);
      target.lastElementChild.remove();
    }
    this.newPage();
    for (const heading of carried) this.target().appendChild(heading);
    this.placedOnPage = carried.length;
  }

  /**
   * Places `node`, already in the page and reaching past it, cut between its
   * lines over as many pages as it needs. `fresh` says nothing else is on
   * this page, so moving on would not give it more room.
   */
  private cutByLines(node: Element, fresh: boolean): void {
    let rest = node;
    for (;;) {
      const head = this.fillPage(rest);
      if (head === null) {
        if (fresh) {
          // Not one line fits even on an empty page (a picture taller than
          // the page): it stands alone, as large as the page lets it.
          this.placed(rest);
          return;
        }
        rest.remove();
        this.moveOn(this.target());
      } else {
        const tail = cutAfter(rest, head.cut);
        rest.replaceWith(head.part);
        this.placedOnPage += 1;
        this.newPage();
        rest = tail;
      }
      fresh = true;
      this.target().appendChild(rest);
      if (!this.overflows()) {
        this.placed(rest);
        return;
      }
    }
  }

  /**
   * The largest part of `rest` made of whole lines that fits on this page,
   * with the text offset where it ends; null when not one line fits. Leaves
   * `rest` in place.
   */
  private fillPage(rest: Element): { part: Element; cut: number } | null {
    const text = TextRun.of(rest);
    let limit = this.body.getBoundingClientRect().top + this.room();
    for (;;) {
      const cut = lineCut(text.length, (i) => text.box(i), limit);
      if (cut === 0) return null;
      const part = cutBefore(rest, text, cut);
      rest.replaceWith(part);
      const excess = this.body.scrollHeight - this.body.clientHeight;
      part.replaceWith(rest);
      if (excess <= TOLERANCE && cut < text.length) return { part, cut };
      if (excess <= TOLERANCE) return null; // all its text fits, yet the block does not: nothing to cut by
      // The block's own padding, border or margin below its last line: ask for less.
      limit -= Math.max(excess, 1);
    }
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

/** The text of an element as one run of characters, for cutting it between lines. */
class TextRun {
  private constructor(
    private readonly nodes: Text[],
    private readonly starts: number[],
    readonly length: number,
  ) {}

  static of(el: Element): TextRun {
    const walker = el.ownerDocument.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    const nodes: Text[] = [];
    const starts: number[] = [];
    let length = 0;
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      nodes.push(n as Text);
      starts.push(length);
      length += (n as Text).length;
    }
    return new TextRun(nodes, starts, length);
  }

  /** The text node and offset of character `index`. */
  at(index: number): { node: Text; offset: number } {
    let low = 0;
    let high = this.nodes.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if ((this.starts[mid] as number) <= index) low = mid;
      else high = mid - 1;
    }
    return { node: this.nodes[low] as Text, offset: index - (this.starts[low] as number) };
  }

  box(index: number): CharBox {
    const { node, offset } = this.at(index);
    const range = node.ownerDocument.createRange();
    range.setStart(node, offset);
    range.setEnd(node, offset + 1);
    const rect = range.getBoundingClientRect();
    if (rect.width === 0 && rect.height === 0) return null;
    return { top: rect.top, bottom: rect.bottom };
  }
}

/** A copy of `el` holding its content before character `cut`. */
function cutBefore(el: Element, text: TextRun, cut: number): Element {
  const { node, offset } = text.at(cut);
  const range = el.ownerDocument.createRange();
  range.setStart(el, 0);
  range.setEnd(node, offset);
  const part = el.cloneNode(false) as Element;
  part.appendChild(range.cloneContents());
  keepCells(el, part, node, 'after');
  return part;
}

/** A copy of `el` holding its content from character `cut` on. */
function cutAfter(el: Element, cut: number): Element {
  const { node, offset } = TextRun.of(el).at(cut);
  const range = el.ownerDocument.createRange();
  range.setStart(node, offset);
  range.setEnd(el, el.childNodes.length);
  const part = el.cloneNode(false) as Element;
  part.appendChild(range.cloneContents());
  keepCells(el, part, node, 'before');
  return part;
}

/**
 * A table row cut inside one cell keeps its columns: the part gets empty
 * cells where the cells before (or after) the cut one stood.
 */
function keepCells(row: Element, part: Element, at: Node, side: 'before' | 'after'): void {
  if (row.tagName !== 'TR') return;
  const cells = Array.from(row.children);
  const index = cells.findIndex((cell) => cell.contains(at));
  if (index < 0) return;
  if (side === 'before') {
    for (const cell of cells.slice(0, index).reverse()) part.prepend(cell.cloneNode(false));
  } else {
    for (const cell of cells.slice(index + 1)) part.appendChild(cell.cloneNode(false));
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
