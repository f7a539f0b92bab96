import { describe, expect, it } from 'vitest';
import { NOT_EXTRACTABLE } from '../rules/ocrKind';
import { openOcrSource } from './ocrImages';

describe('openOcrSource', () => {
  it('refuses a type that cannot be read for text', async () => {
    await expect(openOcrSource(new Uint8Array([1]), { fileName: 'a.docx' })).rejects.toThrow(NOT_EXTRACTABLE);
  });

  it('hands TIFF bytes over unchanged, as one page, without aliasing the input', async () => {
    const bytes = new Uint8Array([0x49, 0x49, 0x2a, 0x00, 9]);
    const source = await openOcrSource(bytes, { mimeType: 'image/tiff' });
    expect(source.pageCount).toBe(1);
    const page = await source.renderPage(1);
    bytes[4] = 0;
    expect([...page]).toEqual([0x49, 0x49, 0x2a, 0x00, 9]);
    await expect(source.renderPage(2)).rejects.toThrow();
  });
});
