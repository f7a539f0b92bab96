import { useEffect, useState } from 'react';
import { call } from '../../../bridge/commands';
import { fileNameOf } from '../../../rules/importDocument';
import { suggestFromText, suggestsFor, type Suggestion } from '../../../rules/importSuggestion';
import { openOcrSource } from '../../../bridge/ocrImages';
import { recognisePage } from '../../../bridge/ocrPage';

/** Reads the first page of the file at `path` and looks for a category and a date in it. */
async function readSuggestion(path: string): Promise<Suggestion | null> {
  const bytes = await call('read_source_preview', { srcPath: path });
  const source = await openOcrSource(bytes, { fileName: fileNameOf(path) });
  try {
    const image = await source.renderPage(1);
    return suggestFromText(await recognisePage(image));
  } finally {
    source.close();
  }
}

/**
 * The suggestion for one file, null until (and unless) one is found. Any
 * failure (unreadable file, no recogniser) simply gives none: the import
 * itself does not depend on it. A result that arrives after the dialog has
 * moved on belongs to another file and is dropped.
 */
export function useSuggestion(path: string): Suggestion | null {
  const [found, setFound] = useState<{ path: string; suggestion: Suggestion | null } | null>(null);

  useEffect(() => {
    if (!suggestsFor(fileNameOf(path))) return;
    let current = true;
    readSuggestion(path).then(
      (suggestion) => current && setFound({ path, suggestion }),
      () => {},
    );
    return () => {
      current = false;
    };
  }, [path]);

  return found?.path === path ? found.suggestion : null;
}
