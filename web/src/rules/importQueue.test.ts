import { describe, expect, it } from 'vitest';
import { defaultImportFields, fileNameOf, newDocumentOf, titleFromFileName } from './importDocument';
import { advance, currentPath, EMPTY_QUEUE, enqueue, hasMore, importHeading } from './importQueue';

describe('the import queue', () => {
  it('walks the files once each; the same file dropped again while the dialog is open is queued once', () => {
    let queue = enqueue(EMPTY_QUEUE, ['/a.pdf', '/b.png', '/a.pdf']);
    expect(queue.paths).toEqual(['/a.pdf', '/b.png']);
    expect(importHeading(queue)).toBe('Import file 1 of 2');

    queue = advance(queue);
    expect(currentPath(queue)).toBe('/b.png');
    // Dropped twice more: the one already imported and the one on screen.
    expect(enqueue(queue, ['/a.pdf'])).toBe(queue);
    expect(enqueue(queue, ['/b.png'])).toBe(queue);
    expect(hasMore(queue)).toBe(false);

    queue = enqueue(queue, ['/c.jpg', '/b.png']);
    expect(queue.paths).toEqual(['/a.pdf', '/b.png', '/c.jpg']);
    expect(importHeading(queue)).toBe('Import file 2 of 3');
    expect(hasMore(queue)).toBe(true);

    queue = advance(advance(queue));
    expect(queue).toBe(EMPTY_QUEUE);
    expect(currentPath(queue)).toBeNull();
  });

  it('calls a single file "Import document"', () => {
    expect(importHeading(enqueue(EMPTY_QUEUE, ['/only.pdf']))).toBe('Import document');
  });
});

describe('the imported document', () => {
  it.each([
    ['/home/vet/Scans/rating.final.pdf', 'rating.final.pdf', 'rating.final'],
    ['C:\\Users\\vet\\DD214.PNG', 'DD214.PNG', 'DD214'],
    ['/tmp/README', 'README', 'README'],
    ['/tmp/.hidden', '.hidden', '.hidden'],
  ])('%s is named %s and titled %s', (path, name, title) => {
    expect(fileNameOf(path)).toBe(name);
    expect(titleFromFileName(name)).toBe(title);
  });

  it('falls back to the file name without extension when the title is emptied', () => {
    const fields = { ...defaultImportFields('letter.pdf'), title: '   ' };
    expect(newDocumentOf(fields, 'letter.pdf').title).toBe('letter');
  });

  it('sends trimmed fields, categories primary first, and nulls for what was left empty', () => {
    const fields = {
      title: '  Rating decision ',
      categories: ['VA Decision Letters', 'Claim Correspondence'],
      docDate: '',
      relatedConditionId: null,
      tags: ' knee, ,2019 ,',
      notes: '  ',
    };
    expect(newDocumentOf(fields, 'x.pdf')).toEqual({
      title: 'Rating decision',
      category: 'VA Decision Letters',
      extraCategories: ['Claim Correspondence'],
      docDate: null,
      notes: null,
      relatedConditionId: null,
      tags: ['knee', '2019'],
    });
    expect(newDocumentOf({ ...fields, docDate: '2019-06-03', notes: 'Page 2 missing', relatedConditionId: 4 }, 'x.pdf')).toMatchObject({
      docDate: '2019-06-03',
      notes: 'Page 2 missing',
      relatedConditionId: 4,
    });
  });
});
