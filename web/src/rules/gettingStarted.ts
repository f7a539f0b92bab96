// The getting-started checklist and the backup reminder: what is done, what to say.

export interface VaultFacts {
  documents: number;
  conditions: number;
  journalEntries: number;
  /** A condition carries a rating. */
  rated: boolean;
  lastBackupAt: string | null;
}

export type StepTarget = 'conditions' | 'journal' | 'settings';

export interface Step {
  label: string;
  done: boolean;
  hint?: string;
  /** The panel its button opens. */
  open?: { target: StepTarget; label: string };
}

export function checklist(facts: VaultFacts): Step[] {
  return [
    {
      label: 'Import your first document',
      done: facts.documents > 0,
      hint: 'Drag a file into this window, or use “Import files” below.',
    },
    { label: 'Add a claimed condition', done: facts.conditions > 0, open: { target: 'conditions', label: 'Open Conditions' } },
    { label: 'Log your first symptom-journal entry', done: facts.journalEntries > 0, open: { target: 'journal', label: 'Open Journal' } },
    {
      label: 'Enter your VA ratings (from your decision letters)',
      done: facts.rated,
      open: { target: 'conditions', label: 'Open Conditions' },
    },
    { label: 'Make your first encrypted backup', done: facts.lastBackupAt !== null, open: { target: 'settings', label: 'Open Settings' } },
  ];
}

/** The collapsed line: "Getting started · 2/5 · next: …". */
export function checklistSummary(steps: readonly Step[]): string {
  const done = steps.filter((step) => step.done).length;
  const next = steps.find((step) => !step.done);
  return `Getting started · ${done}/${steps.length}${next ? ` · next: ${next.label}` : ''}`;
}

export const ALL_DONE_TEXT = "You're fully set up: documents, conditions, journal, ratings, and a backup.";

const DAY_MS = 86_400_000;
export const BACKUP_STALE_DAYS = 30;

/**
 * The backup reminder's text, or null when it should not show: only with
 * documents in the vault, and only without a backup or with the last one
 * more than 30 days old.
 */
export function backupReminder(documents: number, lastBackupAt: string | null, now: Date): string | null {
  if (documents <= 0) return null;
  if (lastBackupAt === null) return "You haven't backed up your vault yet.";
  const at = Date.parse(lastBackupAt);
  if (Number.isNaN(at)) return "You haven't backed up your vault yet.";
  const days = Math.floor((now.getTime() - at) / DAY_MS);
  return days > BACKUP_STALE_DAYS ? `Last backup: ${days} days ago.` : null;
}
