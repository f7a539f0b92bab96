import { describe, expect, it } from 'vitest';
import { backupFileName, backupWarning, checkDetails, daysSinceBackup, sizeText } from './backup';

describe('size text', () => {
  it.each([
    [0, 'empty'],
    [-5, 'empty'],
    [1, '1 bytes'],
    [512, '512 bytes'],
    [1023, '1023 bytes'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [10_240, '10 KB'],
    [10_137, '9.9 KB'],
    [1_048_575, '1024 KB'],
    [1_048_576, '1.0 MB'],
    [5 * 1024 ** 3, '5.0 GB'],
    [2048 * 1024 ** 4, '2048 TB'],
  ])('%d bytes read %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});

describe('days since the last backup', () => {
  const now = new Date('2026-03-31T12:00:00Z');

  it.each([
    ['30 days and a few hours', '2026-03-01T08:00:00Z', 30, null],
    ['31 days', '2026-02-28T12:00:00Z', 31, 'Your last backup was 31 days ago. Consider making a fresh one.'],
    ['a moment ago', '2026-03-31T11:59:59Z', 0, null],
  ])('%s', (_, at, days, warning) => {
    expect(daysSinceBackup(at, now)).toBe(days);
    expect(backupWarning(daysSinceBackup(at, now))).toBe(warning);
  });

  it('never backed up, or an unreadable time, counts as no backup', () => {
    expect([daysSinceBackup(null, now), daysSinceBackup('soon', now)]).toEqual([null, null]);
    expect(backupWarning(null)).toBe(
      "You haven't backed up yet. Export an encrypted backup and keep it somewhere safe. There is no password recovery.",
    );
  });
});

it('proposes a backup named for the local day, not the UTC one', () => {
  // 01:30 UTC is still the evening before in New York (the tests' time zone).
  expect(backupFileName(new Date('2026-01-15T01:30:00Z'))).toBe('quillbrook-backup-2026-01-14.quillbrook');
});

it('shows the creation date only when the archive had one', () => {
  const day = (key: string) => `<${key}>`;
  expect(checkDetails({ fileBytes: 1536, vaultCreatedAt: '2025-12-14T08:49:03Z' }, day)).toBe(
    '1.5 KB · vault created <2025-12-14>',
  );
  expect(checkDetails({ fileBytes: 512, vaultCreatedAt: null }, day)).toBe('512 bytes');
});
