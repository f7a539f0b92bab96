// The one call that sends a page image to the back end's text recognition.
import { call } from './commands';

/**
 * The bytes as the plain array of numbers `ocr_page` takes. A page image is
 * over a million bytes: filling an array made at its final length is several
 * times faster than Array.from, which walks the bytes through an iterator.
 */
export function byteNumbers(bytes: Uint8Array): number[] {
  const numbers = new Array<number>(bytes.length);
  for (let i = 0; i < bytes.length; i += 1) numbers[i] = bytes[i]!;
  return numbers;
}

/** The text recognised in one encoded page image (PNG or TIFF). */
export function recognisePage(image: Uint8Array): Promise<string> {
  return call('ocr_page', { image: byteNumbers(image) });
}
