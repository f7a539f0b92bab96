import type { ReactNode } from 'react';
import { WEEKDAY_INITIALS } from '../rules/calendar';
import './DayGrid.css';

export interface DayGridProps {
  className: string;
  /** Names the table for screen readers; the month's title where one is shown. */
  label?: string | undefined;
  /** Weeks of day keys (YYYY-MM-DD), null where a week runs outside the month. */
  weeks: readonly (readonly (string | null)[])[];
  renderDay: (day: string) => ReactNode;
}

/**
 * A week-by-week table of days under the weekday initials; each screen draws its own day,
 * as a button with the class `day-grid__day` for the common look.
 */
export function DayGrid({ className, label, weeks, renderDay }: DayGridProps) {
  return (
    <table className={`day-grid ${className}`} aria-label={label}>
      <thead>
        <tr>
          {WEEKDAY_INITIALS.map((initial, i) => (
            <th key={i} scope="col">
              {initial}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {weeks.map((week, w) => (
          <tr key={w}>
            {week.map((day, d) => (
              <td key={d}>{day !== null && renderDay(day)}</td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}
