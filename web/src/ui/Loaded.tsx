import type { ReactNode } from 'react';
import type { UseQueryResult } from '@tanstack/react-query';
import type { CommandError } from '../bridge/bridge';
import { ErrorBox } from './Messages';

export interface LoadedProps<T> {
  result: UseQueryResult<T, CommandError>;
  children: (data: T) => ReactNode;
  /** Shown until the first answer; "Loading…" unless given. */
  loading?: ReactNode;
  /** A background read: a failure shows nothing instead of the red box. */
  quiet?: boolean;
  testId?: string;
}

/**
 * Renders a command's result once it is there. A failure shows its message
 * unchanged in the red box; data already shown stays under it, so a failed
 * reload does not blank the card.
 */
export function Loaded<T>({ result, children, loading = 'Loading…', quiet = false, testId }: LoadedProps<T>) {
  if (result.isPending && !result.isError) {
    return quiet ? null : (
      <p className="loading-line" role="status">
        {loading}
      </p>
    );
  }
  return (
    <>
      {!quiet && result.isError && <ErrorBox message={result.error.message} testId={testId} />}
      {result.data !== undefined && children(result.data)}
    </>
  );
}
