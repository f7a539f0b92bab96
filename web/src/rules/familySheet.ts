// What the family sheet ("If something happens to me") says about where the
// records are. The sheet never carries a password: where something is not
// known, it leaves a line to fill in by hand.

export const WRITING_LINE = '_'.repeat(48);

export interface SheetRow {
  label: string;
  /** The recorded value, or null for a writing line. */
  value: string | null;
  footnote: string | null;
}

export interface SheetFacts {
  dataDir: string | null;
  autoBackupDir: string | null;
  lastBackupAt: string | null;
}

/** The rows of "Where the records are"; `formatDay` shows a date. */
export function whereRows(facts: SheetFacts, formatDay: (value: string) => string): SheetRow[] {
  const backups: SheetRow = facts.autoBackupDir
    ? {
        label: 'Backup copies are kept',
        value: facts.lastBackupAt
          ? `${facts.autoBackupDir} (most recent ${formatDay(facts.lastBackupAt)})`
          : facts.autoBackupDir,
        footnote: null,
      }
    : {
        label: 'Backup copies are kept',
        value: null,
        footnote:
          'Fill this in by hand: the folder or drive where you keep your backup files (they end in .quillbrook).',
      };
  return [
    { label: 'The vault on my computer', value: facts.dataDir || 'Not recorded', footnote: null },
    backups,
    {
      label: 'My master password is kept',
      value: null,
      footnote: 'Fill this in by hand. Write where the password is, not the password itself.',
    },
  ];
}

/** The day the sheet was printed: the date part of the current UTC time. */
export function printedDay(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}
