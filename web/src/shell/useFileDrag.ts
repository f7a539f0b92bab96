import { useEffect, useState } from 'react';
import { onEvent } from '../bridge/bridge';

function carriesFiles(event: DragEvent): boolean {
  return event.dataTransfer?.types.includes('Files') ?? false;
}

/**
 * Whether files are being dragged over the window. Enter and leave fire for
 * every element the pointer crosses, so they are counted; the drag is over
 * the window while more have entered than left.
 *
 * Dragging over and dropping are cancelled so the page never navigates away
 * to a dropped file; the host takes the dropped paths itself and sends them
 * as the "drop://files" event. The window takes a drop before the page sees
 * it, so that event also ends the drag here.
 */
export function useFileDrag(): boolean {
  const [over, setOver] = useState(false);

  useEffect(() => {
    let depth = 0;
    const enter = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      depth += 1;
      setOver(true);
    };
    const leave = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      depth = Math.max(0, depth - 1);
      if (depth === 0) setOver(false);
    };
    const overWindow = (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    };
    const end = (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
      depth = 0;
      setOver(false);
    };
    window.addEventListener('dragenter', enter);
    window.addEventListener('dragleave', leave);
    window.addEventListener('dragover', overWindow);
    window.addEventListener('drop', end);
    window.addEventListener('dragend', end);
    const stopDrop = onEvent('drop://files', () => {
      depth = 0;
      setOver(false);
    });
    return () => {
      stopDrop();
      window.removeEventListener('dragenter', enter);
      window.removeEventListener('dragleave', leave);
      window.removeEventListener('dragover', overWindow);
      window.removeEventListener('drop', end);
      window.removeEventListener('dragend', end);
    };
  }, []);

  return over;
}
