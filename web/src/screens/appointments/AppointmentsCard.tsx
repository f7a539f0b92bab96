import { useState } from 'react';
import { upcomingOnly } from '../../rules/appointments';
import { useCommand } from '../../state/data';
import { formatDateTime } from '../../rules/dates';
import { STORAGE_KEYS, readSetting, writeSetting } from '../../rules/preferences';
import type { Appointment } from '../../rules/records';
import { useFrame } from '../../frame/frame';
import { Button, ErrorBox } from '../../ui';
import { CardActions } from '../dashboard/CardActions';
import { AppointmentsCalendar } from './AppointmentsCalendar';
import './AppointmentsCard.css';

type View = 'list' | 'week' | 'month';
const VIEWS: readonly View[] = ['list', 'week', 'month'];

function storedView(): View {
  const value = readSetting(window.localStorage, STORAGE_KEYS.appointmentsView);
  return (VIEWS as readonly string[]).includes(value ?? '') ? (value as View) : 'list';
}

/** Body of the "Appointments" dashboard card: upcoming visits as a list, a week or a month. */
export function AppointmentsCard() {
  const frame = useFrame();
  const [view, setView] = useState<View>(storedView);
  const all = useCommand('list_appointments', {});
  const upcoming = upcomingOnly(all.data ?? []);

  function choose(next: View) {
    setView(next);
    writeSetting(window.localStorage, STORAGE_KEYS.appointmentsView, next);
  }

  return (
    <div className="appts-card" data-testid="appointments-card">
      <div className="appts-card__bar">
        <div className="appts-card__views" role="group" aria-label="View">
          {VIEWS.map((v) => (
            <button key={v} type="button" className={`seg-button${view === v ? ' on' : ''}`} aria-pressed={view === v} onClick={() => choose(v)}>
              {v}
            </button>
          ))}
        </div>
        <CardActions>
          <Button onClick={() => frame.openPanel({ name: 'appointments' })}>Manage</Button>
          <Button aria-label="Add an appointment" title="Add an appointment" onClick={() => frame.openPanel({ name: 'appointments', newAppointment: true })}>
            +
          </Button>
        </CardActions>
      </div>
      <ErrorBox message={all.error?.message} />
      {all.isPending ? (
        // Not "No upcoming appointments." before the list has even arrived.
        <p className="muted">Loading…</p>
      ) : view === 'list' ? (
        <UpcomingList list={upcoming} />
      ) : (
        <>
          <NextBox next={upcoming[0] ?? null} />
          <AppointmentsCalendar view={view} appointments={all.data ?? []} onOpen={() => frame.openPanel({ name: 'appointments' })} />
        </>
      )}
    </div>
  );
}

function UpcomingList({ list }: { list: readonly Appointment[] }) {
  if (list.length === 0) return <p className="muted">No upcoming appointments.</p>;
  return (
    <ul className="appts-card__list">
      {list.map((a) => (
        <li key={a.id}>
          <span className="appts-card__title">{a.title}</span>
          <span className="appts-card__when">
            {formatDateTime(a.scheduledAt)}
            {a.location && ` · ${a.location}`}
          </span>
        </li>
      ))}
    </ul>
  );
}

function NextBox({ next }: { next: Appointment | null }) {
  return (
    <div className="appts-card__next">
      <p className="appts-card__next-label">Next appointment</p>
      {next === null ? (
        <p className="muted">No upcoming appointments.</p>
      ) : (
        <p>
          <span className="appts-card__title">{next.title}</span>
          <span className="appts-card__when">
            {formatDateTime(next.scheduledAt)}
            {next.location && ` · ${next.location}`}
          </span>
        </p>
      )}
    </div>
  );
}
