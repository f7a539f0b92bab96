// The family sheet, "If something happens to me": one printed page telling
// the family where the records are and how to open them. It never holds the
// password, only a line to write down where it is kept.

import { MAKER_SITE_ADDRESS, SUPPORT_ADDRESS, VA_REPRESENTATIVE_FINDER } from '../../../rules/config';
import { formatDate } from '../../../rules/dates';
import { WRITING_LINE, printedDay, whereRows, type SheetFacts } from '../../../rules/familySheet';
import type { PrintLayout } from '../../../print/printJob';

export interface FamilySheetInput extends SheetFacts {
  version: string | null;
  now: Date;
}

const TITLE = 'If something happens to me';
const wrap = { overflowWrap: 'anywhere' } as const;
// The sheet must stay one page: sections sit a little closer than in the
// longer reports, and the closing paragraph is set like the note box.
const CLOSER = { marginTop: '8pt' } as const;
const TABLE = { margin: '4pt 0 6pt' } as const;
const SANS = { marginTop: '6pt', fontFamily: 'var(--print-sans)', fontSize: '10pt', lineHeight: 1.4 } as const;

function SectionHead({ name, tag }: { name: string; tag: string }) {
  return (
    <div className="print-condition__head" style={CLOSER}>
      <span className="print-condition__name">{name}</span>
      <span className="print-condition__tag">{tag}</span>
    </div>
  );
}

function Where({ facts }: { facts: SheetFacts }) {
  return (
    <table className="print-table" style={TABLE}>
      <tbody>
        {whereRows(facts, (value) => formatDate(value)).map((row) => (
          <tr key={row.label}>
            <td style={{ width: '34%', fontWeight: 700 }}>{row.label}</td>
            <td style={wrap}>
              {row.value ?? WRITING_LINE}
              {row.footnote !== null && <p className="print-footnote">{row.footnote}</p>}
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

const STEPS = [
  <>Download Quillbrook, free, from {MAKER_SITE_ADDRESS} and install it.</>,
  <>
    On the lock screen, choose <strong>Restore from a backup file</strong> and pick the newest backup from the place
    written above. Backup files end in .quillbrook (older ones may end in .corvane; both work). If the computer still
    works, the vault folder listed above can also be opened in place.
  </>,
  <>
    Enter my master password when asked. Everything opens as I left it: documents, dated symptom journal, appointments
    and claim dates.
  </>,
  <>
    To hand the records to someone helping with a claim, use <strong>Export</strong> to build one folder of plain
    copies.
  </>,
];

function FamilySheet({ input }: { input: FamilySheetInput }) {
  const day = formatDate(printedDay(input.now));
  const version = input.version !== null ? ` Quillbrook ${input.version}.` : '';
  return (
    <>
      <h1 className="print-letterhead__title">{TITLE}</h1>
      <p className="print-letterhead__subtitle">
        Where my VA records are kept, and how to open them.{version} Printed {day}
      </p>
      <p className="print-note" style={{ margin: '8pt 0' }}>
        My VA claim records are stored on my computer in an app called Quillbrook. They are encrypted, which means they
        cannot be read without my master password. There is no company account and no copy on the internet, so nobody
        can recover these files for you. Everything you need is on this page.
      </p>
      <SectionHead name="Where the records are" tag="on this computer" />
      <Where facts={input} />
      <SectionHead name="How to open them" tag="On any computer with Quillbrook" />
      <table className="print-table" style={TABLE}>
        <tbody>
          {STEPS.map((text, index) => (
            <tr key={index}>
              <td style={{ width: '1.5em', fontWeight: 700 }}>{index + 1}</td>
              <td>{text}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="print-footnote">
        If the computer itself is gone, a backup file is enough on its own. Copy it to another computer, install
        Quillbrook from {MAKER_SITE_ADDRESS}, and follow the same steps.
      </p>
      <SectionHead name="Who to talk to about the claim" tag="Free help" />
      <p style={SANS}>
        An accredited Veterans Service Officer helps survivors and families with VA claims at no charge. Find one at{' '}
        <span style={wrap}>{VA_REPRESENTATIVE_FINDER}</span>, or through your county veterans service office.
      </p>
      <p className="print-footnote">
        Quillbrook organizes records. It does not give advice about a claim, and it is not connected to the Department of
        Veterans Affairs. For a problem with the app itself, write to {SUPPORT_ADDRESS}.
      </p>
    </>
  );
}

export function familySheetLayout(input: FamilySheetInput): PrintLayout {
  return {
    content: <FamilySheet input={input} />,
    footer: `${TITLE} · Quillbrook · printed ${formatDate(printedDay(input.now))}`,
  };
}
