// The calendar file the back end writes for an appointment must be read
// correctly by an independent iCalendar parser. The fixture is produced by
// the back end's builder, and a back-end test keeps it byte for byte equal to
// the builder's current output.
import ICAL from 'ical.js';
import { describe, expect, it } from 'vitest';
import fixture from './__fixtures__/appointment.ics?raw';

describe('appointment calendar file', () => {
  const calendar = new ICAL.Component(ICAL.parse(fixture));
  const vevent = calendar.getFirstSubcomponent('vevent');
  if (!vevent) throw new Error('the fixture holds no event');
  const event = new ICAL.Event(vevent);

  it('is one calendar with one event, every line ended by CRLF', () => {
    expect(calendar.name).toBe('vcalendar');
    expect(calendar.getFirstPropertyValue('version')).toBe('2.0');
    expect(calendar.getAllSubcomponents('vevent')).toHaveLength(1);
    expect(fixture.endsWith('\r\n')).toBe(true);
    expect(fixture.replace(/\r\n/g, '')).not.toMatch(/[\r\n]/);
  });

  it('reads back the escaped texts unchanged', () => {
    expect(event.summary).toBe('C&P exam, left knee; bring DD-214 \\ buddy letters');
    expect(event.location).toBe('VA Medical Center, Building 2; Room 114');
    expect(vevent.getFirstProperty('categories')?.getValues()).toEqual(['Compensation & Pension, orthopedic']);
  });

  it('unfolds the multi-line, multi-byte description intact', () => {
    expect(event.description).toBe(
      'Bring: knee brace, X-ray CD; list of flare-ups.\n' +
        'Ask whether the café trip counts — naïve questions ✓✓✓ résumé €€€€€€ and 😀 too.',
    );
  });

  it('starts at the stored UTC instant and lasts one hour', () => {
    expect(event.startDate.toString()).toBe('2025-03-04T15:30:00Z');
    expect(event.startDate.toJSDate().toISOString()).toBe('2025-03-04T15:30:00.000Z');
    expect(event.duration.toString()).toBe('PT1H');
    expect(event.uid).toBe('corvane-appt-42@quillbrook.app');
  });
});
