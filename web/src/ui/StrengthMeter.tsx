import { passwordStrength, strengthLine } from '../rules/strength';

/** Four bars filled up to the score, and the line naming the strength and the first suggestion. */
export function StrengthMeter({ password }: { password: string }) {
  const strength = passwordStrength(password);
  return (
    <div className="meter" data-score={strength.score} data-testid="strength-meter">
      <div className="meter-bars" aria-hidden="true">
        {[1, 2, 3, 4].map((bar) => (
          <span key={bar} className={`meter-bar${bar <= strength.score ? ' on' : ''}`} />
        ))}
      </div>
      <p className="meter-line" aria-live="polite">
        {strengthLine(strength)}
      </p>
    </div>
  );
}
