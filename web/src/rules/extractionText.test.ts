import { describe, expect, it } from 'vitest';
import { extractionReportMessage, missingTextLine, stripEndMessage, stripProgressLine, textStatusLine } from './extractionText';
import type { ExtractionReport } from './textExtraction';

const report = (change: Partial<ExtractionReport>): ExtractionReport => ({
  pagesWithText: 1,
  failedPages: 0,
  pagesSkipped: false,
  firstError: null,
  ...change,
});
const FAILED = report({ pagesWithText: 0, firstError: "This file type can't be text-extracted." });

it.each([
  [1, "1 document isn't text-searchable yet."],
  [4, "4 documents aren't text-searchable yet."],
])('missingTextLine(%i)', (count, text) => expect(missingTextLine(count)).toBe(text));

it.each([
  [{ current: null, position: 0, total: 0 }, null],
  [{ current: { id: 1, title: 'Photo', page: 1, pages: 1 }, position: 1, total: 3 }, 'Making documents searchable… 1/3 · \u2068Photo\u2069'],
  [{ current: { id: 2, title: 'DD-214', page: 2, pages: 5 }, position: 2, total: 3 }, 'Making documents searchable… 2/3 · \u2068DD-214\u2069 (page 2/5)'],
])('stripProgressLine %#', (progress, text) => expect(stripProgressLine(progress)).toBe(text));

it.each([
  [[report({})], 'Done. 1 document is now searchable.', 8000],
  [[report({}), report({ pagesWithText: 0 })], 'Done. 2 documents are now searchable.', 8000],
  [
    [report({}), FAILED, report({ pagesWithText: 0, failedPages: 2, firstError: 'later' })],
    "Done. 1 extracted, 2 couldn't be read. First reason: This file type can't be text-extracted.",
    20000,
  ],
  // Some pages failing while others had text is still a document made searchable.
  [[report({ failedPages: 3, firstError: 'x' })], 'Done. 1 document is now searchable.', 8000],
])('stripEndMessage %#', (reports, text, ms) => expect(stripEndMessage(reports)).toEqual({ text, ms }));

describe('textStatusLine', () => {
  it.each([
    [null, { page: 3, pages: 12 }, 'Reading text… page 3/12'],
    [null, { page: 0, pages: 0 }, 'Reading text…'],
    [{ attempted: true, pages: 1 }, null, 'Searchable text: 1 page'],
    [{ attempted: true, pages: 7 }, null, 'Searchable text: 7 pages'],
    [{ attempted: true, pages: 0 }, null, 'No readable text found'],
    [{ attempted: false, pages: 0 }, null, 'Not text-searchable yet'],
    [null, null, 'Not text-searchable yet'],
  ])('%j %j', (status, reading, text) => expect(textStatusLine(status, reading)).toBe(text));
});

it.each([
  [report({ pagesWithText: 1 }), 'Text extracted from 1 page.', 6000],
  [
    report({ pagesWithText: 500, failedPages: 1, pagesSkipped: true, firstError: 'Page rendering timed out after 30s.' }),
    "Text extracted from 500 pages. 1 page couldn't be read. Only the first 500 pages were processed.",
    6000,
  ],
  [report({ pagesWithText: 0 }), 'No readable text found in this document.', 6000],
  [
    report({ pagesWithText: 0, failedPages: 2, firstError: 'OCR decode failed: bad' }),
    "No readable text found in this document. 2 pages couldn't be read. Reason: OCR decode failed: bad",
    15000,
  ],
])('extractionReportMessage %#', (value, text, ms) => expect(extractionReportMessage(value)).toEqual({ text, ms }));
