import { SYSTEM_WORDS } from '../../../rules/platform';
import { reportSummary, type EraseReport } from '../../../rules/removal';
import { Button } from '../../../ui';

/** What the erase did: folders removed, the uninstaller, and anything left behind. */
export function RemovalReport({ report, onClose }: { report: EraseReport; onClose(): void }) {
  return (
    <div data-testid="removal-report-body">
      <p role="status">{reportSummary(report)}</p>
      {report.uninstallerMissing && (
        <div className="notice-box">
          <p>{SYSTEM_WORDS.nothingToUninstall}</p>
        </div>
      )}
      {report.failed.length > 0 && (
        <div className="error-box removal-failed">
          <p>These could not be removed:</p>
          <ul>
            {report.failed.map(([path, reason]) => (
              <li key={path}>
                <strong>{path}</strong>
                <br />
                {reason}
              </li>
            ))}
          </ul>
          <p>You can delete these folders yourself in {SYSTEM_WORDS.fileManager}.</p>
        </div>
      )}
      <div className="button-row end">
        <Button variant="primary" onClick={onClose}>
          Close
        </Button>
      </div>
    </div>
  );
}
