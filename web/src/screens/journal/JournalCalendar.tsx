import { addMonths, dayTooltip, monthGrid, monthLabel, monthMaximum, tintOpacity, type MonthRef } from '../../rules/calendar';
import { formatDate, todayKey } from '../../rules/dates';
import { DayGrid } from '../../ui';
import './JournalCalendar.css';

export interface JournalCalendarProps {
  month: MonthRef;
  onMonth: (month: MonthRef) => void;
  /** Entries per day (YYYY-MM-DD) in the list shown. */
  counts: ReadonlyMap<string, number>;
  selectedDay: string | null;
  /** Clicking the selected day again clears the day filter (null). */
  onSelectDay: (day: string | null) => void;
}

/** The month of entries: days with entries tinted by how many, today and the chosen day marked. */
export function JournalCalendar({ month, onMonth, counts, selectedDay, onSelectDay }: JournalCalendarProps) {
  const max = monthMaximum(counts, month);
  const today = todayKey();
  const title = monthLabel(month);
  return (
    <div className="jcal" data-testid="journal-calendar">
      <div className="jcal-head">
        <button type="button" className="icon-button" aria-label="Previous month" title="Previous month" onClick={() => onMonth(addMonths(month, -1))}>
          ‹
        </button>
        <span className="jcal-title" aria-live="polite">
          {title}
        </span>
        <button type="button" className="icon-button" aria-label="Next month" title="Next month" onClick={() => onMonth(addMonths(month, 1))}>
          ›
        </button>
      </div>
      <DayGrid
        className="jcal-grid"
        label={title}
        weeks={monthGrid(month)}
        renderDay={(day) => <Day day={day} count={counts.get(day) ?? 0} max={max} today={day === today} selected={day === selectedDay} onSelect={onSelectDay} />}
      />
    </div>
  );
}

function Day({ day, count, max, today, selected, onSelect }: {
  day: string;
  count: number;
  max: number;
  today: boolean;
  selected: boolean;
  onSelect: (day: string | null) => void;
}) {
  const opacity = tintOpacity(count, max);
  const label = count > 0 ? dayTooltip(day, count, 'entry', 'entries') : formatDate(day);
  const classes = ['day-grid__day jcal-day', today ? 'is-today' : '', selected ? 'is-selected' : '', opacity >= 0.7 ? 'is-strong' : ''].filter(Boolean).join(' ');
  return (
    <button type="button" className={classes} title={count > 0 ? label : undefined} aria-label={label} aria-pressed={selected} data-day={day} data-count={count} onClick={() => onSelect(selected ? null : day)}>
      {opacity > 0 && <span className="jcal-tint" style={{ opacity }} data-testid="tint" />}
      <span className="jcal-number">{Number(day.slice(8))}</span>
      {count > 0 && <span className="jcal-dot" aria-hidden="true" />}
    </button>
  );
}
