// The words shown about making documents searchable: the strip above the
// dashboard and the text line of the document drawer.
import { isolate } from './bidi';
import type { TextStatus } from './records';
import { extractionFailed, type ExtractionProgress, type ExtractionReport } from './textExtraction';

/** A message with how long it stays: longer when it carries a reason to read. */
export interface TimedMessage {
  text: string;
  ms: number;
}

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export function missingTextLine(count: number): string {
  return `${count} ${plural(count, "document isn't", "documents aren't")} text-searchable yet.`;
}

export function stripProgressLine({ current, position, total }: ExtractionProgress): string | null {
  if (current === null) return null;
  const page = current.pages > 1 ? ` (page ${current.page}/${current.pages})` : '';
  return `Making documents searchable… ${position}/${total} · ${isolate(current.title)}${page}`;
}

/** The strip's closing line after a run it started. */
export function stripEndMessage(reports: readonly ExtractionReport[]): TimedMessage {
  const failed = reports.filter(extractionFailed);
  const extracted = reports.length - failed.length;
  if (failed.length === 0) {
    return { text: `Done. ${extracted} ${plural(extracted, 'document is', 'documents are')} now searchable.`, ms: 8000 };
  }
  const reason = failed.find((report) => report.firstError)?.firstError ?? null;
  const head = `Done. ${extracted} extracted, ${failed.length} couldn't be read`;
  return reason === null
    ? { text: `${head} (open them to retry).`, ms: 8000 }
    : { text: `${head}. First reason: ${reason}`, ms: 20000 };
}

/** The drawer's text line; `reading` is this document's place in the queue when it is being read. */
export function textStatusLine(status: TextStatus | null, reading: { page: number; pages: number } | null): string {
  if (reading !== null) return reading.page > 0 ? `Reading text… page ${reading.page}/${reading.pages}` : 'Reading text…';
  if (status === null) return 'Not text-searchable yet';
  if (status.pages > 0) return `Searchable text: ${status.pages} ${plural(status.pages, 'page', 'pages')}`;
  return status.attempted ? 'No readable text found' : 'Not text-searchable yet';
}

/** What "Extract text" found, for the drawer. */
export function extractionReportMessage(report: ExtractionReport): TimedMessage {
  const parts: string[] = [];
  const found = report.pagesWithText > 0;
  parts.push(
    found
      ? `Text extracted from ${report.pagesWithText} ${plural(report.pagesWithText, 'page', 'pages')}.`
      : 'No readable text found in this document.',
  );
  if (report.failedPages > 0) {
    parts.push(`${report.failedPages} ${plural(report.failedPages, 'page', 'pages')} couldn't be read.`);
  }
  if (report.pagesSkipped) parts.push('Only the first 500 pages were processed.');
  const reason = !found && report.firstError !== null;
  if (reason) parts.push(`Reason: ${report.firstError}`);
  return { text: parts.join(' '), ms: reason ? 15000 : 6000 };
}
