import { useEffect, useRef, type ReactNode } from 'react';

/**
 * One full screen with its heading, centred on the page. The heading takes
 * focus when the screen appears, so keyboard and screen-reader users start
 * at the top of what changed, unless the screen focuses its own field.
 */
export function Screen({
  testId,
  title,
  children,
  below,
  focusHeading = true,
}: {
  testId: string;
  title: string;
  children?: ReactNode;
  /** Under the card: update line, text size, footer. */
  below?: ReactNode;
  /** False when the screen puts the focus into its own first field instead. */
  focusHeading?: boolean;
}) {
  const heading = useRef<HTMLHeadingElement>(null);
  useEffect(() => {
    if (focusHeading) heading.current?.focus();
    // Only on arrival: later renders must not pull the focus back.
  }, []);
  return (
    <main className="screen" data-testid={testId}>
      <div className="card screen-card">
        <h1 ref={heading} tabIndex={-1}>
          {title}
        </h1>
        {children}
      </div>
      {below}
    </main>
  );
}
