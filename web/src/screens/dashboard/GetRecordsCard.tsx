import { useId, useState } from 'react';
import { toCommandError } from '../../bridge/bridge';
import { hostCall } from '../../bridge/commands';
import { RECORD_SOURCES } from '../../rules/config';
import { ErrorBox } from '../../ui';
import './getRecords.css';

const SOURCES: { name: string; about: string; url: string }[] = [
  { name: 'DD-214 and personnel file', about: 'milConnect, the DoD site for your own service records.', url: RECORD_SOURCES.personnelFile },
  { name: 'Older service records', about: 'National Archives requests for records from earlier eras.', url: RECORD_SOURCES.olderRecords },
  { name: 'VA medical records', about: 'Blue Button download of your VA health records.', url: RECORD_SOURCES.medicalRecords },
  { name: 'VA benefit letters', about: 'Download award and benefit summary letters.', url: RECORD_SOURCES.benefitLetters },
  {
    name: 'Claim status and decision letters',
    about: "The VA's online claim status tool, with your decision letters.",
    url: RECORD_SOURCES.claimStatus,
  },
];

/** Where the official copies of a veteran's records come from; links open in the user's browser. */
export function GetRecordsCard() {
  const [error, setError] = useState<string | null>(null);
  const idBase = useId();

  async function open(url: string) {
    setError(null);
    try {
      await hostCall('open_url', { url });
    } catch (reason) {
      setError(toCommandError(reason).message);
    }
  }

  return (
    <div className="get-records">
      <p>
        The government already holds most of what a claims file is built from. Pull your copies from the official sources,
        then import them here.
      </p>
      <ErrorBox message={error} />
      <ul className="record-sources">
        {SOURCES.map((source, index) => (
          <li key={source.name}>
            <div>
              <strong id={`${idBase}-${index}`}>{source.name}</strong>
              <p className="muted">{source.about}</p>
            </div>
            <button type="button" className="btn btn-secondary" aria-describedby={`${idBase}-${index}`} onClick={() => void open(source.url)}>
              Open ↗
            </button>
          </li>
        ))}
      </ul>
      <p className="muted small">
        All official government sites. Copies of your own records are always free; no one should ever charge you for them.
      </p>
    </div>
  );
}
