import { checkDetails, type BackupCheck } from '../../../rules/backup';
import { formatDate } from '../../../rules/dates';

/** What a check of a backup file found: green when it is sound, red with only the summary otherwise. */
export function CheckResult({ check }: { check: BackupCheck }) {
  return (
    <div className={`check-result ${check.ok ? 'is-ok' : 'is-bad'}`} role="status" data-testid="backup-check">
      <p>
        <strong>{check.summary}</strong>
      </p>
      {check.ok && <p>{checkDetails(check, (day) => formatDate(day))}</p>}
    </div>
  );
}
