import { describe, expect, it } from 'vitest';
import {
  cleanFolderName,
  exportRootName,
  handoffRootName,
  nothingWrittenMessage,
  readSavedExports,
  splitChecklist,
  withSavedExport,
  writeSavedExports,
  type SavedExport,
} from './exportFolders';
import { STORAGE_KEYS } from './preferences';

describe('folder names', () => {
  it.each([
    ['DD-214 / Separation Docs', 'DD-214 - Separation Docs'],
    ['Buddy/Lay Statements', 'Buddy-Lay Statements'],
    ['Nexus Letters / DBQs', 'Nexus Letters - DBQs'],
    ['a\\b:c*d?e"f<g>h|i', 'a-b-c-d-e-f-g-h-i'],
    ['  Many    spaces\there  ', 'Many spaces here'],
    ['A -- B --- C', 'A - B - C'],
    ['//Medical//', '-Medical-'],
    ['Plain', 'Plain'],
  ])('%j → %j', (name, folder) => {
    expect(cleanFolderName(name)).toBe(folder);
  });

  it('the roots carry the local date and time', () => {
    // Tests run in New York: 02:04:05 UTC on 1 March is still 28 February there.
    const at = new Date('2025-03-01T02:04:05Z');
    expect(exportRootName(at)).toBe('Quillbrook Export 2025-02-28 21-04-05');
    expect(handoffRootName(at)).toBe('Quillbrook Handoff 2025-02-28');
  });
});

function record(n: number): SavedExport {
  return { id: `e${n}`, createdAt: `2025-01-01T00:00:${two(n)}Z`, path: `/x/${n}`, items: ['Documents'], fileCount: n, pdfCount: 1 };
}
const two = (n: number) => String(n % 60).padStart(2, '0');

function memoryStorage(initial: string | null) {
  const data = new Map<string, string>(initial === null ? [] : [[STORAGE_KEYS.savedExports, initial]]);
  return { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v) };
}

describe('saved exports', () => {
  it('puts the newest first and keeps at most 50', () => {
    let list: SavedExport[] = [];
    for (let n = 1; n <= 52; n++) list = withSavedExport(list, record(n));
    expect(list).toHaveLength(50);
    expect(list[0]?.id).toBe('e52');
    expect(list[49]?.id).toBe('e3');
  });

  it('round-trips through storage and drops what it cannot read', () => {
    const storage = memoryStorage(null);
    writeSavedExports(storage, [record(2), record(1)]);
    expect(readSavedExports(storage).map((r) => r.id)).toEqual(['e2', 'e1']);
    expect(readSavedExports(memoryStorage('not json'))).toEqual([]);
    expect(readSavedExports(memoryStorage('{"a":1}'))).toEqual([]);
    expect(readSavedExports(memoryStorage(JSON.stringify([{ id: 'x' }, record(3)]))).map((r) => r.id)).toEqual(['e3']);
  });
});

describe('checklist split', () => {
  it('keeps checklist order on every side', () => {
    const checks = [
      { label: 'A', present: false, state: 'missing' },
      { label: 'B', present: true, state: 'gathered' },
      { label: 'C', present: false, state: 'elsewhere' },
      { label: 'D', present: true, state: 'gathered' },
      { label: 'E', present: false, state: 'missing' },
    ] as const;
    expect(splitChecklist(checks)).toEqual({ present: ['B', 'D'], elsewhere: ['C'], missing: ['A', 'E'] });
    expect(splitChecklist([])).toEqual({ present: [], elsewhere: [], missing: [] });
  });
});

describe('a bundle that wrote nothing', () => {
  it.each([
    [3, [], null],
    [1, ['Benefits Summary.pdf: Add a VA rating to at least one condition first.'], null],
    [0, ['Claim File Summary.pdf: PDF export failed: no display'], 'Nothing could be written to the folder:'],
    [0, [], 'There were no document files to copy, so no folder was created.'],
  ])('%i written, failures %j → %j', (written, failures, message) => {
    expect(nothingWrittenMessage(written, failures)).toBe(message);
  });
});
