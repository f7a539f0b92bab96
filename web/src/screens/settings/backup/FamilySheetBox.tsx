import { useState } from 'react';
import { toCommandError } from '../../../bridge/bridge';
import { hostCall } from '../../../bridge/commands';
import { useAlive } from '../../../state/hooks';
import { printJob } from '../../../print/printJob';
import { Button } from '../../../ui';
import type { PanelReads } from '../panelState';
import { usePanelMessages } from '../panelState';
import { familySheetLayout } from './familySheetLayout';

export interface FamilySheetBoxProps {
  reads: PanelReads;
  dataDir: string | null;
  /** While a backup is exported, checked or restored. */
  disabled: boolean;
}

/** "A sheet for your family": one printed page on where the records are and how to open them. */
export function FamilySheetBox({ reads, dataDir, disabled }: FamilySheetBoxProps) {
  const messages = usePanelMessages();
  const [printing, setPrinting] = useState(false);
  const alive = useAlive();

  async function print() {
    messages.showError(null);
    try {
      const path = await hostCall('dialog_save', {
        title: 'Save the sheet for your family',
        defaultPath: 'If something happens to me.pdf',
        filters: [{ name: 'PDF', extensions: ['pdf'] }],
      });
      if (typeof path !== 'string' || !alive()) return;
      setPrinting(true);
      const layout = familySheetLayout({
        dataDir,
        autoBackupDir: reads.autoBackupDir ?? null,
        lastBackupAt: reads.lastBackupAt ?? null,
        version: reads.version,
        now: new Date(),
      });
      const outcome = await printJob(layout, path);
      if (!alive()) return;
      if (outcome.ok) messages.showSuccess(`Saved to ${path}`);
      else messages.showError(outcome.message);
    } catch (reason) {
      if (alive()) messages.showError(toCommandError(reason).message);
    } finally {
      if (alive()) setPrinting(false);
    }
  }

  return (
    <div className="settings-box">
      <h4>A sheet for your family</h4>
      <p>
        Because there is no password recovery, nobody can open your vault without you. Print one page telling your family
        where your records are and how to open them, then keep it with your important papers. It never contains your
        password, only a line to write down where you keep it.
      </p>
      <Button disabled={disabled || printing} onClick={() => void print()}>
        Print the sheet for my family
      </Button>
    </div>
  );
}
