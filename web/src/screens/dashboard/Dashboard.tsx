import { useFrame } from '../../shell/frame';

/** The dashboard cards; until they exist, a plain start area that shows files waiting for import. */
export function Dashboard() {
  const frame = useFrame();
  return (
    <section className="card dashboard-placeholder" aria-labelledby="dashboard-heading" data-testid="dashboard">
      <h2 id="dashboard-heading">Your claim file</h2>
      <p className="muted">Your documents, dates and notes will be laid out here.</p>
      {frame.pendingImports.length > 0 && (
        <>
          <h3>Waiting to be imported</h3>
          <ul className="path-list">
            {frame.pendingImports.map((path) => (
              <li key={path} className="mono">
                {path}
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}
