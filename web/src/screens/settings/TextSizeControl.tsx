import { useState } from 'react';
import { storedZoom } from '../../rules/preferences';
import { TEXT_SIZES, nearestTextSize } from '../../rules/zoom';
import { chooseZoom } from '../../state/appearance';

/**
 * Five "Aa" buttons in growing sizes; the one nearest the stored size is
 * marked. `stacked` puts the label above the buttons, for narrow panels.
 */
export function TextSizeControl({ stacked = false }: { stacked?: boolean }) {
  const [percent, setPercent] = useState(() => storedZoom(window.localStorage));
  const current = nearestTextSize(percent);
  return (
    <div className={`text-size${stacked ? ' stacked' : ''}`} role="group" aria-label="Text size">
      <span className="text-size-label" aria-hidden="true">
        Text size
      </span>
      {TEXT_SIZES.map((size, index) => {
        const title = `${size.name} ${size.percent}%`;
        return (
          <button
            key={size.percent}
            type="button"
            className="text-size-button"
            title={title}
            aria-label={title}
            aria-pressed={size === current}
            style={{ fontSize: `${0.8 + index * 0.22}rem` }}
            onClick={() => {
              setPercent(size.percent);
              void chooseZoom(size.percent);
            }}
          >
            Aa
          </button>
        );
      })}
    </div>
  );
}
