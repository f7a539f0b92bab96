// Cutting a document's text into pieces short enough for the speech engine,
// which stops or stalls on very long utterances in some browsers. Pieces end
// at a sentence where one ends late enough, so the voice pauses naturally.

export const MAX_PIECE = 1500;
/** A sentence end this early would make a piece too short; cut at a space instead. */
const MIN_SENTENCE_CUT = 500;
export const SPEECH_RATE = 0.95;

export function speechPieces(text: string): string[] {
  const pieces: string[] = [];
  let rest = text.trim();
  while (rest.length > MAX_PIECE) {
    const window = rest.slice(0, MAX_PIECE);
    const sentenceEnd = window.lastIndexOf('. ');
    const space = window.lastIndexOf(' ');
    let cut: number;
    if (sentenceEnd >= MIN_SENTENCE_CUT) cut = sentenceEnd + 1;
    else if (space > 0) cut = space;
    else cut = MAX_PIECE; // one unbroken run of characters: cut it where it must be
    pieces.push(rest.slice(0, cut).trim());
    rest = rest.slice(cut).trim();
  }
  if (rest !== '') pieces.push(rest);
  return pieces;
}
