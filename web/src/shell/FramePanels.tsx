import { AppointmentsPanel } from '../screens/appointments/AppointmentsPanel';
import { ConditionsPanel } from '../screens/conditions/ConditionsPanel';
import { JournalPanel } from '../screens/journal/JournalPanel';
import { SettingsPanel } from '../screens/settings/SettingsPanel';
import { SidePanel } from '../ui';
import type { PanelRequest } from '../frame/frame';

/** The side panel asked for, if any; one at a time. */
export function FramePanels({ panel, onClose }: { panel: PanelRequest | null; onClose: () => void }) {
  switch (panel?.name) {
    case 'conditions':
      return (
        <SidePanel title="Benefits & conditions" wide onClose={onClose} layer="panel" testId="panel-conditions">
          <ConditionsPanel />
        </SidePanel>
      );
    case 'journal':
      return (
        <SidePanel title="Symptom Journal" wide onClose={onClose} layer="panel" testId="panel-journal">
          <JournalPanel />
        </SidePanel>
      );
    case 'appointments':
      return (
        <SidePanel title="Appointments" wide onClose={onClose} layer="panel" testId="panel-appointments">
          <AppointmentsPanel startNew={panel.newAppointment === true} />
        </SidePanel>
      );
    case 'settings':
      return (
        <SidePanel title="Settings" onClose={onClose} layer="panel" testId="panel-settings">
          <SettingsPanel section={panel.section} openedBackup={panel.openedBackup} />
        </SidePanel>
      );
    default:
      return null;
  }
}
