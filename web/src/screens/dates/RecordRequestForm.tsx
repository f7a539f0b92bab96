import { useId, useState } from 'react';
import { useChange } from '../../state/data';
import { todayKey } from '../../rules/dates';
import { useKeptDraft } from '../../state/useUnsaved';
import { TextField } from '../../ui';
import { DatesForm } from './DatesForm';

const WHAT = [
  'C-file (your full VA claims file)',
  'DD-214 / separation documents',
  'Service treatment records',
  'VA medical records',
  'Private medical records',
  'C&P exam report',
  'Personnel file (OMPF)',
];

const WHO = [
  'VA (FOIA / Privacy Act)',
  'VA.gov Blue Button download',
  'milConnect / DPRIS',
  'National Archives (NPRC)',
  'County recorder',
  'Private provider',
];

/** The "+ Add" form of "Records you requested", with suggestions for what and whom. */
export const RECORD_REQUEST_DRAFT_KEY = 'record-request:new';

interface KeptRequest {
  what: string;
  source: string;
  sent: string;
  reference: string;
}

export function RecordRequestForm({ onDone }: { onDone: () => void }) {
  const kept = useKeptDraft<KeptRequest>(RECORD_REQUEST_DRAFT_KEY);
  const [what, setWhat] = useState(kept?.what ?? '');
  const [source, setSource] = useState(kept?.source ?? '');
  const [sent, setSent] = useState(kept?.sent ?? todayKey());
  const [reference, setReference] = useState(kept?.reference ?? '');
  const create = useChange('create_record_request');
  const whatList = useId();
  const whoList = useId();
  const ready = what.trim() !== '' && source.trim() !== '' && !create.pending;

  function save(): Promise<boolean> {
    if (what.trim() === '' || source.trim() === '') return Promise.resolve(false);
    return create
      .run({ new: { what: what.trim(), source: source.trim(), requestedOn: sent, reference: reference.trim() === '' ? null : reference.trim() } })
      .then(
        () => true,
        () => false,
      );
  }

  return (
    <DatesForm
      testId="record-request-form"
      ready={ready}
      onSubmit={() => void save().then((saved) => saved && onDone())}
      onCancel={onDone}
      error={create.error}
      submitLabel="Save"
      draftKey={RECORD_REQUEST_DRAFT_KEY}
      label="a records request"
      dirty={what.trim() !== '' || source.trim() !== '' || reference.trim() !== ''}
      save={save}
      values={(): KeptRequest => ({ what, source, sent, reference })}
    >
      <TextField label="What did you ask for?" list={whatList} value={what} onChange={(e) => setWhat(e.target.value)} autoFocus />
      <datalist id={whatList}>
        {WHAT.map((w) => (
          <option key={w} value={w} />
        ))}
      </datalist>
      <TextField label="Who did you ask?" list={whoList} value={source} onChange={(e) => setSource(e.target.value)} />
      <datalist id={whoList}>
        {WHO.map((w) => (
          <option key={w} value={w} />
        ))}
      </datalist>
      <TextField label="Date you sent the request" type="date" value={sent} onChange={(e) => setSent(e.target.value)} />
      <TextField label="Reference no. (optional)" value={reference} onChange={(e) => setReference(e.target.value)} />
    </DatesForm>
  );
}
