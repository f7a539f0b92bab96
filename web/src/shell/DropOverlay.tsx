import './dropOverlay.css';
import { useFileDrag } from './useFileDrag';

/** Shown across the window while files are dragged over it. */
export function DropOverlay() {
  const over = useFileDrag();
  if (!over) return null;
  return (
    <div className="drop-overlay" role="status" data-testid="drop-overlay">
      <div className="drop-overlay-box">
        <p className="drop-overlay-title">Drop to import</p>
        <p>Files are encrypted as they enter the vault</p>
      </div>
    </div>
  );
}
