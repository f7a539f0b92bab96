import { useCommand } from '../../state/data';

/** Copies whose own "page … of N" footers promise more pages than they hold. */
export function IntegrityFlags() {
  // Optional data: a failed read shows nothing.
  const flags = useCommand('copy_integrity_flags', {});
  if (!flags.data || flags.data.length === 0) return null;
  return (
    <div className="integrity-flags">
      <p>Possible incomplete copies, worth checking against your originals:</p>
      <ul>
        {flags.data.map((flag) => (
          <li key={flag.documentId}>
            “<bdi>{flag.title}</bdi>”: its text mentions “page … of {flag.statedPages}”, but this copy has {flag.presentPages} readable{' '}
            {flag.presentPages === 1 ? 'page' : 'pages'}.
          </li>
        ))}
      </ul>
    </div>
  );
}
