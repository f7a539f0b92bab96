import { useFrame } from '../../shell/frame';

/** Files waiting for the import dialog (files opened with the program, dropped or picked). */
export function PendingImports() {
  const frame = useFrame();
  if (frame.pendingImports.length === 0) return null;
  return (
    <section className="card pending-imports" aria-labelledby="pending-imports-heading">
      <h2 id="pending-imports-heading">Waiting to be imported</h2>
      <ul className="path-list">
        {frame.pendingImports.map((path) => (
          <li key={path} className="mono">
            {path}
          </li>
        ))}
      </ul>
    </section>
  );
}
