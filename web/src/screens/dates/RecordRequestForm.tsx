import { useId, useState } from 'react';
import { useChange } from '../../lib/data';
import { todayKey } from '../../lib/dates';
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
export function RecordRequestForm({ onDone }: { onDone: () => void }) {
  const [what, setWhat] = useState('');
  const [source, setSource] = useState('');
  const [sent, setSent] = useState(todayKey());
  const [reference, setReference] = useState('');
  const create = useChange('create_record_request');
  const whatList = useId();
  const whoList = useId();
  const ready = what.trim() !== '' && source.trim() !== '' && !create.pending;

  function save() {
    create
      .run({ new: { what: what.trim(), source: source.trim(), requestedOn: sent, reference: reference.trim() === '' ? null : reference.trim() } })
      .then(onDone, () => {});
  }

  return (
    <DatesForm testId="record-request-form" ready={ready} onSubmit={save} onCancel={onDone} error={create.error} submitLabel="Save">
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
