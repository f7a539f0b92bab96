// What the main frame shows about the vault besides the cards: the reminder
// labels (and the dock badge), the journal count of this month, the number of
// documents. Background reads: a failure leaves the element hidden.
import { useEffect, useMemo } from 'react';
import { call } from '../bridge/commands';
import { useCommand } from '../state/data';
import { firstOfMonthKey } from '../rules/dates';
import { isMac } from '../rules/platform';
import { readSetting, STORAGE_KEYS } from '../rules/preferences';
import { reminderLabels } from '../rules/reminders';

export function useReminders(): string[] {
  const appointments = useCommand('list_appointments', { upcoming: true });
  const deadlines = useCommand('list_deadlines', {});
  const labels = useMemo(
    () => reminderLabels(appointments.data ?? [], deadlines.data ?? [], new Date()),
    [appointments.data, deadlines.data],
  );
  const count = appointments.isSuccess && deadlines.isSuccess ? labels.length : null;
  useEffect(() => {
    if (count === null || !isMac() || readSetting(window.localStorage, STORAGE_KEYS.dockBadge) !== '1') return;
    void call('set_dock_badge', { count }).catch(() => undefined);
  }, [count]);
  return labels;
}

/** Journal entries dated from the first of this month. */
export function useJournalThisMonth(): number {
  const entries = useCommand('list_symptom_entries', { filter: { from: firstOfMonthKey() } });
  return entries.data?.length ?? 0;
}

/** The number of documents, or null until known. */
export function useDocumentCount(): number | null {
  return useCommand('document_count', {}).data ?? null;
}
