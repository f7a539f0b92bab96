const RADIUS = 42;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

/** The combined rating as a ring filled to its percentage. */
export function RatingRing({ percent }: { percent: number }) {
  const filled = (Math.min(100, Math.max(0, percent)) / 100) * CIRCUMFERENCE;
  return (
    <svg className="rating-ring" viewBox="0 0 100 100" role="img" aria-label={`Combined rating ${percent} percent`}>
      <circle className="rating-ring-track" cx="50" cy="50" r={RADIUS} strokeWidth="9" fill="none" />
      <circle
        className="rating-ring-arc"
        cx="50"
        cy="50"
        r={RADIUS}
        strokeWidth="9"
        fill="none"
        strokeDasharray={`${filled} ${CIRCUMFERENCE}`}
        transform="rotate(-90 50 50)"
      />
      <text x="50" y="50" textAnchor="middle" dominantBaseline="central" className="rating-ring-text">
        {percent}%
      </text>
    </svg>
  );
}
