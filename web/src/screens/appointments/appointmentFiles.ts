// Saving one appointment as a calendar file or as a printed packet. Each asks
// for the destination first; null means the user cancelled the dialog.
import { call, hostCall } from '../../bridge/commands';
import { icsFileName, packetFileName } from '../../rules/fileNames';
import type { Appointment, Condition } from '../../rules/records';
import { chronological } from '../../rules/reportText';
import { printJob } from '../../print/printJob';
import { packetLayout } from './packetLayout';

/** Writes the .ics file; answers the path written, or null when cancelled. Failures reject. */
export async function exportIcs(appointment: Appointment): Promise<string | null> {
  const path = await hostCall('dialog_save', {
    title: 'Export appointment (.ics)',
    defaultPath: icsFileName(appointment.title),
    filters: [{ name: 'Calendar', extensions: ['ics'] }],
  });
  if (path === null) return null;
  await call('export_appointment_ics', { id: appointment.id, destPath: path });
  return path;
}

/** Prints the appointment packet; answers the path written, or null when cancelled. Failures reject with the message. */
export async function printPacket(appointment: Appointment, conditions: readonly Condition[]): Promise<string | null> {
  const conditionId = appointment.relatedConditionId;
  const entries =
    conditionId === null ? [] : chronological(await call('list_symptom_entries', { filter: { relatedConditionId: conditionId } }));
  const path = await hostCall('dialog_save', {
    title: 'Save appointment packet PDF',
    defaultPath: packetFileName(appointment.title),
    filters: [{ name: 'PDF', extensions: ['pdf'] }],
  });
  if (path === null) return null;
  const conditionName = conditions.find((c) => c.id === conditionId)?.name ?? null;
  const outcome = await printJob(packetLayout({ appointment, conditionName, entries, generated: new Date() }), path);
  if (!outcome.ok) throw new Error(outcome.message);
  return path;
}
