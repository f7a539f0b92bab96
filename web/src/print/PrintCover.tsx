import type { ReactNode } from 'react';

export interface PrintCoverProps {
  title: string;
  /** The cover's facts, as <dt>/<dd> pairs. */
  children: ReactNode;
  /** Stands between the facts and the statement, such as the user's own notes. */
  notes?: ReactNode;
  /** The closing paragraph that says what the report is. */
  statement: ReactNode;
}

/** A report's cover page, which always ends its own page. */
export function PrintCover({ title, children, notes, statement }: PrintCoverProps) {
  return (
    <div className="print-cover" data-print-break-after="">
      <h1 className="print-cover__title">{title}</h1>
      <hr className="print-cover__rule" />
      <dl className="print-cover__list">{children}</dl>
      {notes}
      <p className="print-cover__statement">{statement}</p>
    </div>
  );
}
