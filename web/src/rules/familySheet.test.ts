import { expect, it } from 'vitest';
import { WRITING_LINE, printedDay, whereRows } from './familySheet';

const day = (value: string) => `<${value.slice(0, 10)}>`;
const BACKUP_HAND = 'Fill this in by hand: the folder or drive where you keep your backup files (they end in .quillbrook).';
const PASSWORD_HAND = 'Fill this in by hand. Write where the password is, not the password itself.';

it.each([
  [
    'no backup folder: a line to fill in',
    { dataDir: '/home/j/vault', autoBackupDir: null, lastBackupAt: '2026-01-02T03:04:05Z' },
    [
      ['The vault on my computer', '/home/j/vault', null],
      ['Backup copies are kept', null, BACKUP_HAND],
      ['My master password is kept', null, PASSWORD_HAND],
    ],
  ],
  [
    'a folder and a backup time',
    { dataDir: null, autoBackupDir: '/media/usb/backups', lastBackupAt: '2026-01-02T03:04:05Z' },
    [
      ['The vault on my computer', 'Not recorded', null],
      ['Backup copies are kept', '/media/usb/backups (most recent <2026-01-02>)', null],
      ['My master password is kept', null, PASSWORD_HAND],
    ],
  ],
  [
    'a folder that never got a backup',
    { dataDir: '/v', autoBackupDir: '/media/usb/backups', lastBackupAt: null },
    [
      ['The vault on my computer', '/v', null],
      ['Backup copies are kept', '/media/usb/backups', null],
      ['My master password is kept', null, PASSWORD_HAND],
    ],
  ],
])('%s', (_, facts, rows) => {
  expect(whereRows(facts, day).map((row) => [row.label, row.value, row.footnote])).toEqual(rows);
});

it('prints the UTC day and a 48-character writing line', () => {
  expect(printedDay(new Date('2026-01-15T01:30:00Z'))).toBe('2026-01-15');
  expect(WRITING_LINE).toMatch(/^_{48}$/);
});
