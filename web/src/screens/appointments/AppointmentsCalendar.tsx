import { useState } from 'react';
import { addMonths, countByDay, monthGrid, monthLabel, monthOf, weekDays, weekRangeLabel, weekStart } from '../../rules/calendar';
import { formatDate, plural, readDate, toDateKey, todayKey } from '../../rules/dates';
import type { Appointment } from '../../rules/records';
import { DayGrid } from '../../ui';

/** The week or month of the appointments card; a day with appointments has a dot. */
export function AppointmentsCalendar({ view, appointments, onOpen }: { view: 'week' | 'month'; appointments: readonly Appointment[]; onOpen: () => void }) {
  const [week, setWeek] = useState(() => weekStart(new Date()));
  const [month, setMonth] = useState(() => monthOf(new Date()));
  const counts = countByDay(
    appointments.flatMap((a) => {
      const at = readDate(a.scheduledAt);
      return at === null ? [] : [toDateKey(at)];
    }),
  );
  const shiftWeek = (days: number) => setWeek((w) => new Date(w.getFullYear(), w.getMonth(), w.getDate() + days));
  const rows = view === 'week' ? [weekDays(week)] : monthGrid(month);

  return (
    <div className="appts-cal" data-testid={`appointments-${view}`}>
      <div className="appts-cal__head">
        {view === 'week' ? (
          <>
            <button type="button" className="icon-button" aria-label="Previous week" title="Previous week" onClick={() => shiftWeek(-7)}>
              ‹
            </button>
            <button type="button" className="link-button appts-cal__range" title="Back to this week" onClick={() => setWeek(weekStart(new Date()))}>
              {weekRangeLabel(week)}
            </button>
            <button type="button" className="icon-button" aria-label="Next week" title="Next week" onClick={() => shiftWeek(7)}>
              ›
            </button>
          </>
        ) : (
          <>
            <button type="button" className="icon-button" aria-label="Previous month" title="Previous month" onClick={() => setMonth((m) => addMonths(m, -1))}>
              ‹
            </button>
            <span className="appts-cal__range">{monthLabel(month)}</span>
            <button type="button" className="icon-button" aria-label="Next month" title="Next month" onClick={() => setMonth((m) => addMonths(m, 1))}>
              ›
            </button>
          </>
        )}
      </div>
      <DayGrid className="appts-cal__grid" weeks={rows} renderDay={(day) => <CalendarDay day={day} count={counts.get(day) ?? 0} onOpen={onOpen} />} />
    </div>
  );
}

function CalendarDay({ day, count, onOpen }: { day: string; count: number; onOpen: () => void }) {
  const today = day === todayKey();
  const tip = count > 0 ? plural(count, 'appointment') : undefined;
  return (
    <button type="button" className={`day-grid__day appts-cal__day${today ? ' is-today' : ''}`} title={tip} aria-label={`${formatDate(day)}${tip ? `: ${tip}` : ''}`} onClick={onOpen}>
      <span>{Number(day.slice(8))}</span>
      {count > 0 && <span className="appts-cal__dot" aria-hidden="true" />}
    </button>
  );
}
