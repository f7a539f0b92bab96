/** A command's failure, shown as its message arrived, in the red box. Nothing when there is none. */
export function ErrorBox({ message, testId }: { message: string | null | undefined; testId?: string | undefined }) {
  if (!message) return null;
  return (
    <div className="error-box" role="alert" data-testid={testId}>
      {message}
    </div>
  );
}

/** The yellow strip for short notices. */
export function NoticeStrip({ message }: { message: string | null | undefined }) {
  if (!message) return null;
  return (
    <div className="notice-strip" role="status">
      {message}
    </div>
  );
}
