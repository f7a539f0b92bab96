import { describe, expect, it } from 'vitest';
import { suggestFromText, suggestsFor } from './importSuggestion';

// Fixed so "next year" is 2027 whatever the machine's clock says.
const TODAY = new Date(2026, 5, 15);
const FILLER = 'x'.repeat(1500);

describe('the import suggestion', () => {
  it.each<[string, string, string | null, string | null]>([
    ['rating decision with a spelled-out date', 'DEPARTMENT OF VETERANS AFFAIRS\nRATING DECISION\nJune 3, 2019', 'VA Decision Letters', '2019-06-03'],
    ['month shortened with a full stop', 'Sept. 5, 2020 buddy statement', 'Buddy/Lay Statements', '2020-09-05'],
    ['month shortened, no comma, upper case', 'DEC 1 1999', null, '1999-12-01'],
    ['a word that only starts like a month is no month', 'Decision 3, 2019', null, null],
    ['M/D/YYYY', 'Seen 6/3/2019 for a nexus opinion', 'Nexus Letters / DBQs', '2019-06-03'],
    ['M-D-YYYY', 'dated 06-30-2021', null, '2021-06-30'],
    ['mixed separators are no date', '06/30-2021', null, null],
    ['YYYY-MM-DD', 'issued 2018-11-02', null, '2018-11-02'],
    ['month 13 and day 45 are not taken, a later valid date is', '13/45/2019 then 2/1/2019', null, '2019-02-01'],
    ['13/45/2019 alone gives nothing', '13/45/2019', null, null],
    ['a date that never was', 'February 30, 2019', null, null],
    ['year 1939 refused', 'March 1, 1939', null, null],
    ['year 1940 taken', 'March 1, 1940', null, '1940-03-01'],
    ['next year taken', '1/2/2027', null, '2027-01-02'],
    ['the year after next refused', '1/2/2028', null, null],
    ['a spelled-out date wins over an earlier numeric one', '1/2/2003 and May 4, 2004', null, '2004-05-04'],
    ['numeric M/D/Y wins over an earlier ISO date', '2001-01-01 and 3/3/2003', null, '2003-03-03'],
    ['phrase order decides, not position in the text', 'nexus opinion about the rating decision', 'VA Decision Letters', null],
    ['DD-214 spellings', 'Certificate of Release or Discharge from Active Duty', 'DD-214 / Separation Docs', null],
    ['a phrase broken over two lines', 'DD FORM\n214', 'DD-214 / Separation Docs', null],
    ['statement in support of claim', 'VA Form 21-4138 Statement in Support of Claim', 'Personal Statements', null],
    ['lay statement', 'LAY STATEMENT of a fellow soldier', 'Buddy/Lay Statements', null],
    ['DBQ', 'Disability Benefits Questionnaire', 'Nexus Letters / DBQs', null],
    ['22 OCT 96: day, month in capitals, two-digit year', 'SICK CALL SLIP\n22 OCT 96\nPT c/o knee pain', null, '1996-10-22'],
    ['a two-digit year is never after next year', '15 MAR 45', null, '1945-03-15'],
    ['a two-digit year before 1940 is refused', '01 JAN 28', null, null],
    ['a four-digit year after a capital month', '03 SEPT 2004', null, '2004-09-03'],
    ['a month in capitals only: prose is no date', 'give 3 may 22 times', null, null],
    ['a medical record: the visit, not the date of birth', 'Patient: DOE, JOHN   DOB: Apr 22, 1971\nDate of visit: 03/07/2023', null, '2023-03-07'],
    ['a birth date is never offered, even as the only spelled-out date', 'D.O.B. April 22, 1971\nSeen 3/7/2023', null, '2023-03-07'],
    ['DOB without a colon', 'DOB 04/22/1971', null, null],
    ['Date of birth', 'Date of birth: 1971-04-22', null, null],
    ['Born', 'Born April 22, 1971 in Ohio', null, null],
    ['Birth date', 'Birth date 4-22-1971', null, null],
    ['Date of service outranks an earlier spelled-out date', 'Printed January 5, 2024\nDate of service: 3/7/2023', null, '2023-03-07'],
    ['Date of exam', 'Rev. May 1, 2020 nexus\nDate of Exam 2022-11-30', 'Nexus Letters / DBQs', '2022-11-30'],
    ['Decision date', 'March 1, 2018 claim\nRATING DECISION\nDecision Date: 06/03/2019', 'VA Decision Letters', '2019-06-03'],
    ['"Date:" labels the document; "date" alone does not', 'Jan 1, 2020 letter\nDate: 5/6/2022', null, '2022-05-06'],
    ['of two labelled dates the first wins', 'Date of visit: 2/2/2022\nDate of visit: 3/3/2023', null, '2022-02-02'],
    ['text beyond 1500 characters is ignored', `${FILLER} rating decision June 3, 2019`, null, null],
  ])('%s', (_, text, category, date) => {
    const found = suggestFromText(text, TODAY);
    expect(found).toEqual(category === null && date === null ? null : { category, date });
  });

  it.each([
    ['letter.PDF', true],
    ['scan.tiff', true],
    ['photo.jpeg', true],
    ['notes.docx', false],
    ['pdf', false],
  ] as const)('%s is read for a suggestion: %s', (name, reads) => {
    expect(suggestsFor(name)).toBe(reads);
  });
});
