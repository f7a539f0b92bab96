/** Content of the "Appointments" panel; `startNew` opens it on a new appointment. */
export function AppointmentsPanel({ startNew }: { startNew: boolean }) {
  return (
    <p className="muted" data-start-new={startNew || undefined}>
      Your upcoming and past appointments will be here.
    </p>
  );
}
