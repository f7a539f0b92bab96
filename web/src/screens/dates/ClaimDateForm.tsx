import { useState } from 'react';
import { useChange } from '../../state/data';
import { todayKey } from '../../rules/dates';
import { useKeptDraft } from '../../state/useUnsaved';
import { TextField } from '../../ui';
import { DatesForm } from './DatesForm';

type Kind = 'filed' | 'due';

const WORDS: Record<Kind, { what: string; whatHint: string; date: string; note: string }> = {
  filed: { what: 'What did you file?', whatHint: 'e.g. Increased rating (back)', date: 'Date filed', note: 'e.g. Filed online at VA.gov' },
  due: { what: 'What is it?', whatHint: 'e.g. Evidence due to VA', date: 'Date on the letter', note: 'e.g. VA letter dated 6/12' },
};

/** The "+ Add" form of "Claims & dates": a claim filed, or a date from a letter. */
export const CLAIM_DATE_DRAFT_KEY = 'claim-date:new';

interface KeptClaimDate {
  kind: Kind;
  title: string;
  date: string;
  note: string;
}

export function ClaimDateForm({ onDone }: { onDone: () => void }) {
  const kept = useKeptDraft<KeptClaimDate>(CLAIM_DATE_DRAFT_KEY);
  const [kind, setKind] = useState<Kind>(kept?.kind ?? 'filed');
  const [title, setTitle] = useState(kept?.title ?? '');
  const [date, setDate] = useState(kept?.date ?? '');
  const [note, setNote] = useState(kept?.note ?? '');
  const create = useChange('create_deadline');
  const words = WORDS[kind];
  const ready = title.trim() !== '' && date !== '' && !create.pending;

  function save(): Promise<boolean> {
    if (title.trim() === '' || date === '') return Promise.resolve(false);
    return create.run({ new: { title: title.trim(), dueDate: date, source: note.trim() === '' ? null : note.trim(), kind } }).then(
      () => true,
      () => false,
    );
  }

  return (
    <DatesForm
      testId="claim-date-form"
      ready={ready}
      onSubmit={() => void save().then((saved) => saved && onDone())}
      onCancel={onDone}
      error={create.error}
      submitLabel="Add"
      draftKey={CLAIM_DATE_DRAFT_KEY}
      label="a claim date"
      dirty={title.trim() !== '' || date !== '' || note.trim() !== ''}
      save={save}
      values={(): KeptClaimDate => ({ kind, title, date, note })}
    >
      <fieldset className="dates-form__kinds">
        <legend className="visually-hidden">Kind of date</legend>
        {(['filed', 'due'] as const).map((k) => (
          <label key={k} className={`choice${kind === k ? ' on' : ''}`}>
            <input type="radio" name="claim-date-kind" checked={kind === k} onChange={() => setKind(k)} />
            {k === 'filed' ? 'I filed a claim' : 'A letter gave me a date'}
          </label>
        ))}
      </fieldset>
      <TextField label={words.what} placeholder={words.whatHint} value={title} onChange={(e) => setTitle(e.target.value)} autoFocus />
      <TextField label={words.date} type="date" max={kind === 'filed' ? todayKey() : undefined} value={date} onChange={(e) => setDate(e.target.value)} />
      <TextField label="Note (optional)" placeholder={words.note} value={note} onChange={(e) => setNote(e.target.value)} />
    </DatesForm>
  );
}
