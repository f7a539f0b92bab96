// A vault that looks like a claim a few months in: thirteen documents (two of
// them files not yet searchable), ratings, a journal, an appointment, a due
// date and a record request, so every notice and card has something to show.

import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { samplePng, sampleFile } from './samples.mjs';

/** The local calendar date `offset` days from today, as YYYY-MM-DD. */
export function localDay(offset) {
  const date = new Date();
  date.setDate(date.getDate() + offset);
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** A title of 300 characters with spaces, as a pasted letter heading might be. */
export const LONG_TITLE = (
  'Department of Veterans Affairs rating decision with the reasons and bases for each claimed condition, ' +
  'the evidence considered, the examination reports from the compensation and pension examinations, ' +
  'and the notice of appellate rights with the forms to request a higher-level review or a supplemental claim '
).slice(0, 299) + '.';

const CREATED = [
  ['DD-214 Member 4', 'DD-214 / Separation Docs', '2009-06-30', ['service']],
  ['Service treatment records, volume 1', 'Service Treatment Records', '2006-02-11', ['knee']],
  ['Service treatment records, volume 2', 'Service Treatment Records', '2008-09-03', ['knee', 'back']],
  ['VA primary care notes', 'VA Medical Records', '2023-04-18', ['back']],
  ['Orthopedic consult (private)', 'Private Medical Records', '2022-11-02', ['knee']],
  ['Buddy statement from Sgt. Alvarez', 'Buddy/Lay Statements', '2024-01-09', ['statement']],
  ['Personal statement about the knee', 'Personal Statements', '2024-01-15', ['statement', 'knee']],
  ['Acknowledgement of claim received', 'Claim Correspondence', '2024-02-01', []],
  ['Nexus letter, Dr. Okafor', 'Nexus Letters / DBQs', '2024-03-22', ['knee', 'nexus']],
  ['Bank letter for direct deposit', 'Financial', '2024-02-20', []],
];

/**
 * Fills the vault behind `vault` (from startWithVault) and returns the ids by
 * title. Nothing here is backed up, so the backup reminder shows.
 */
export async function fillClaimFile(vault) {
  const ids = {};
  const files = await mkdtemp(path.join(tmpdir(), 'quillbrook-claim-'));
  try {
    for (const [name, colour] of [['knee-photo.png', [160, 60, 40]], ['scan-of-letter.png', [40, 120, 60]]]) {
      const srcPath = await sampleFile(files, name, samplePng(32, colour));
      const title = name.replace(/\.png$/, '').replace(/-/g, ' ');
      ids[title] = (await vault.command('import_document', { srcPath, new: { title, category: 'Other', tags: [] } })).id;
    }
  } finally {
    await rm(files, { recursive: true, force: true });
  }
  for (const [title, category, docDate, tags] of CREATED) {
    ids[title] = (await vault.command('create_document', { new: { title, category, docDate, tags } })).id;
  }
  ids[LONG_TITLE] = (await vault.command('create_document', { new: { title: LONG_TITLE, category: 'VA Decision Letters', docDate: '2024-06-03', tags: ['decision'] } })).id;
  for (const title of [LONG_TITLE, 'DD-214 Member 4', 'Nexus letter, Dr. Okafor']) {
    await vault.command('toggle_featured_document', { id: ids[title] });
  }

  const knee = await vault.command('create_condition', { name: 'Left knee strain', isServiceConnected: true });
  const back = await vault.command('create_condition', { name: 'Lumbar strain', isServiceConnected: true });
  const ears = await vault.command('create_condition', { name: 'Tinnitus', isServiceConnected: true });
  await vault.command('set_condition_rating', { id: knee.id, vaRating: 30, bilateralLimb: null });
  await vault.command('set_condition_rating', { id: back.id, vaRating: 40, bilateralLimb: null });
  await vault.command('set_condition_rating', { id: ears.id, vaRating: 10, bilateralLimb: null });
  await vault.command('set_service_periods', { json: JSON.stringify([{ from: '2005-01-01', to: '2009-06-30' }]) });

  const severities = [3, 5, 4, 6, 7, 5, 8, 6];
  for (const [i, severity] of severities.entries()) {
    await vault.command('create_symptom_entry', {
      new: { entryDate: localDay(-3 * (severities.length - 1 - i)), description: `Knee pain on stairs, day ${i + 1}`, severity, relatedConditionId: knee.id },
    });
  }

  const tomorrow = new Date();
  tomorrow.setDate(tomorrow.getDate() + 1);
  tomorrow.setHours(10, 0, 0, 0);
  await vault.command('create_appointment', { new: { title: 'C&P exam (knee)', scheduledAt: tomorrow.toISOString(), location: 'VA Medical Center' } });
  await vault.command('create_deadline', { new: { title: 'Evidence due to VA', dueDate: localDay(3), kind: 'due' } });
  await vault.command('create_deadline', { new: { title: 'Claim filed', dueDate: localDay(-120), kind: 'filed' } });
  await vault.command('create_record_request', { new: { what: 'Service treatment records', source: 'National Archives', requestedOn: localDay(-106) } });
  return ids;
}
