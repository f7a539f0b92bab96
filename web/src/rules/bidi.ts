// Text a user typed, set inside a sentence of ours, is isolated from it for
// the bidirectional algorithm: a title written right to left, or carrying a
// stray direction override, then keeps to itself instead of reordering the
// words around it ("due in 2 days" read backwards). In markup use <bdi>; in
// text that is composed as a string (the reminder strip, report footers,
// status lines) wrap the piece with `isolate`.

/** FIRST STRONG ISOLATE … POP DIRECTIONAL ISOLATE: the piece takes its own direction and ends every override it opened. */
export function isolate(text: string): string {
  return `\u2068${text}\u2069`;
}
