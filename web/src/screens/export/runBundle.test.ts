import { describe, expect, it, vi } from 'vitest';
import type { Document } from '../../rules/records';
import { exportByCategory } from './runBundle';

// The back end as it answers one document too long to name (the fault a long
// file name used to cause), and the calls the copies made.
const backEnd = vi.hoisted(() => ({ calls: [] as { ids: number[]; destDir: string; nameByTitle?: boolean }[] }));
vi.mock('../../bridge/commands', async (original) => ({
  ...(await original<typeof import('../../bridge/commands')>()),
  call: async (name: string, args: { ids: number[]; destDir: string; nameByTitle?: boolean }) => {
    if (name !== 'export_documents') throw new Error(`unexpected ${name}`);
    backEnd.calls.push(args);
    const written: string[] = [];
    for (const id of args.ids) {
      if (id === 2) throw { kind: 'io', message: 'File error: File name too long' };
      written.push(`${args.destDir}/copy-${id}`);
    }
    return written;
  },
}));

const doc = (id: number, title: string, category: string, fileBlobPath = 'blobs/x.vdb') =>
  ({ id, title, category, fileBlobPath }) as Document;

describe('copies filed by category', () => {
  it('counts every copy written and names each document that failed', async () => {
    backEnd.calls = [];
    const documents = [
      doc(1, 'Knee MRI', 'VA Medical Records'),
      doc(2, 'A very long name', 'VA Medical Records'),
      doc(3, 'Buddy letter', 'VA Medical Records'),
      doc(4, 'No file', 'Other', ''),
    ];
    const result = await exportByCategory('/out', documents, () => {}, true);
    expect(result).toEqual({ written: 2, failures: ['VA Medical Records, A very long name: File error: File name too long'] });
    expect(backEnd.calls.every((c) => c.nameByTitle === true)).toBe(true);
    expect(backEnd.calls.map((c) => c.ids)).toEqual([[1], [2], [3]]);
  });
});
