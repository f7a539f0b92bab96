// Build settings of the interface. The back end carries the same maker origin
// and sends the same policy as a response header; keep the two in step.

/** Origins of the maker's web site: update checks and rate packs are fetched from here. */
export const MAKER_ORIGINS: readonly string[] = ['https://quillbrook.app'];

const POLICY: ReadonlyArray<readonly [string, readonly string[]]> = [
  ['default-src', ["'self'"]],
  ['img-src', ["'self'", 'asset:', 'data:', 'blob:']],
  ['style-src', ["'self'", "'unsafe-inline'"]],
  ['script-src', ["'self'"]],
  ['frame-src', ["'self'", 'blob:']],
  ['object-src', ['blob:']],
  ['media-src', ["'self'", 'blob:']],
  ['connect-src', ["'self'", ...MAKER_ORIGINS]],
];

/** The content security policy of the page, as one header value. */
export const CONTENT_SECURITY_POLICY: string = POLICY.map(
  ([directive, sources]) => `${directive} ${sources.join(' ')}`,
).join('; ');

/** Where "Email support" writes to. */
export const SUPPORT_ADDRESS = 'help@quillbrook.app';
