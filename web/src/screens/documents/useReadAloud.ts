import { useCallback, useEffect, useRef, useState } from 'react';
import { call } from '../../bridge/commands';
import { SPEECH_RATE, speechPieces } from '../../rules/readAloud';

export interface ReadAloud {
  /** False where the web view has no speech synthesis. */
  available: boolean;
  speaking: boolean;
  start(): void;
  stop(): void;
}

function synthesis(): SpeechSynthesis | null {
  return typeof window !== 'undefined' && 'speechSynthesis' in window ? window.speechSynthesis : null;
}

/** Reads a document's stored text aloud, piece by piece; stops when the drawer closes. */
export function useReadAloud(id: number): ReadAloud {
  const [speaking, setSpeaking] = useState(false);
  // Bumped on every start and stop, so the end of an old reading cannot end a newer one.
  const run = useRef(0);

  const stop = useCallback(() => {
    run.current += 1;
    synthesis()?.cancel();
    setSpeaking(false);
  }, []);

  const start = useCallback(() => {
    const speech = synthesis();
    if (speech === null) return;
    speech.cancel();
    const mine = ++run.current;
    setSpeaking(true);
    call('get_document_text', { id }).then(
      (pages) => {
        const pieces = speechPieces(pages.join('\n'));
        if (mine !== run.current) return;
        if (pieces.length === 0) {
          setSpeaking(false);
          return;
        }
        pieces.forEach((piece, index) => {
          const utterance = new SpeechSynthesisUtterance(piece);
          utterance.rate = SPEECH_RATE;
          if (index === pieces.length - 1) {
            utterance.onend = () => mine === run.current && setSpeaking(false);
          }
          utterance.onerror = () => mine === run.current && setSpeaking(false);
          speech.speak(utterance);
        });
      },
      () => mine === run.current && setSpeaking(false),
    );
  }, [id]);

  useEffect(() => stop, [stop, id]);

  return { available: synthesis() !== null, speaking, start, stop };
}
