// How strong a master password looks. The score gates "Create encrypted
// vault" and "Change password" (at least 2), so the rules here decide what a
// user may choose; the back end itself only insists on 8 characters.

export type StrengthScore = 0 | 1 | 2 | 3 | 4;

export interface Strength {
  score: StrengthScore;
  label: string;
  /** In the order the rules found them; the meter shows the first. */
  suggestions: string[];
}

export const MIN_PASSWORD_LENGTH = 8;
/** Setup and password change refuse anything below this. */
export const MIN_ACCEPTED_SCORE = 2;

const LABELS = ['Very weak', 'Very weak', 'Weak', 'Fair', 'Strong'] as const;
const COMMON_STARTS = ['0123', '1234', 'abcd', 'qwerty', 'password'];

export const SUGGEST_LENGTH = 'Use at least 12 characters.';
export const SUGGEST_MIX = 'Mix upper/lower case, numbers, and symbols.';
export const SUGGEST_COMMON = 'Avoid common words and simple sequences.';
export const TOO_SHORT = 'Too short. A master password should be long and unique.';

/** Counts characters the way the back end does: Unicode scalar values, not UTF-16 units. */
export function passwordLength(password: string): number {
  return [...password].length;
}

function characterClasses(chars: string[]): number {
  let lower = false;
  let upper = false;
  let digit = false;
  let other = false;
  for (const c of chars) {
    if (/\p{Ll}/u.test(c)) lower = true;
    else if (/\p{Lu}/u.test(c)) upper = true;
    else if (/\p{Nd}/u.test(c)) digit = true;
    else other = true;
  }
  return [lower, upper, digit, other].filter(Boolean).length;
}

export function passwordStrength(password: string): Strength {
  const chars = [...password];
  const length = chars.length;
  if (length === 0) return { score: 0, label: 'Empty', suggestions: [] };

  let score = 0;
  const suggestions: string[] = [];
  if (length >= 12) score += 2;
  else if (length >= 8) score += 1;
  else suggestions.push(SUGGEST_LENGTH);

  if (characterClasses(chars) >= 3) score += 1;
  else suggestions.push(SUGGEST_MIX);

  if (length >= 20) score += 1;

  const lower = password.toLowerCase();
  const oneRepeated = chars.every((c) => c === chars[0]);
  if (oneRepeated || COMMON_STARTS.some((start) => lower.startsWith(start))) {
    score = Math.min(score, 1);
    suggestions.push(SUGGEST_COMMON);
  }

  const clamped = Math.max(0, Math.min(4, score)) as StrengthScore;
  return {
    score: clamped,
    label: LABELS[clamped],
    suggestions: length < MIN_PASSWORD_LENGTH ? [TOO_SHORT] : suggestions,
  };
}

/** The line under the meter. */
export function strengthLine(strength: Strength): string {
  const first = strength.suggestions[0];
  return `Strength: ${strength.label}${first === undefined ? '' : ` — ${first}`}`;
}

/** The rule shared by setup and password change for accepting a new password. */
export function acceptableNewPassword(password: string, confirmation: string): boolean {
  return (
    passwordLength(password) >= MIN_PASSWORD_LENGTH &&
    password === confirmation &&
    passwordStrength(password).score >= MIN_ACCEPTED_SCORE
  );
}
