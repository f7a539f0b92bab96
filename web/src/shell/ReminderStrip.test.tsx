// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { createDataClient, DataProvider } from '../state/data';
import type { DocumentRecord } from '../rules/records';
import { reminderLabels } from '../rules/reminders';
import { DrawerActions } from '../screens/documents/DrawerActions';
import { withJsdomDialogs } from '../testing/jsdomDialogs';
import { FrameContext, type Frame } from '../frame/frame';
import { ReminderStrip } from './ReminderStrip';

vi.mock('../bridge/commands', () => ({ call: async () => [], hostCall: async () => null }));

afterEach(cleanup);
withJsdomDialogs();

// A title that overrides the direction of everything after it and never ends the override.
const HOSTILE = '\u202Esyad 2 ni eud';

it('the reminder strip keeps a title that overrides direction from reordering the sentence around it', () => {
  const now = new Date(2025, 2, 10, 9, 0);
  const inTwoDays = new Date(2025, 2, 12, 10, 0).toISOString();
  const appointment = { id: 1, title: HOSTILE, apptType: null, location: null, scheduledAt: inTwoDays, notesBefore: null, notesAfter: null, relatedConditionId: null };
  const deadline = { id: 2, title: 'Evidence \u202B', dueDate: '2025-03-11', source: null, relatedConditionId: null, done: false, createdAt: '2025-01-01T00:00:00Z', kind: 'due' as const };
  render(<ReminderStrip labels={reminderLabels([appointment], [deadline], now)} onOpen={() => undefined} onDismiss={() => undefined} />);
  const strip = screen.getByRole('button', { name: /^Coming up:/ });
  // Each title sits in its own <bdi>, so every override it opens ends with it; the words between are ours alone.
  expect([...strip.querySelectorAll('bdi')].map((bdi) => bdi.textContent)).toEqual([HOSTILE, 'Evidence \u202B']);
  const ours = [...strip.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.textContent).join('[…]');
  expect(ours).toBe('Coming up: […] in 2 days · […] due in 1 day');
  expect(strip.textContent).not.toMatch(/[\u2068\u2069]/);
});

it('a sentence in markup holds the title in a <bdi>', () => {
  const document = { id: 7, title: HOSTILE, fileBlobPath: '', originalFilename: null } as unknown as DocumentRecord;
  render(
    <DataProvider client={createDataClient()}>
      <FrameContext.Provider value={{ changed: () => undefined, notify: () => undefined } as unknown as Frame}>
        <DrawerActions document={document} onDeleted={() => undefined} />
      </FrameContext.Provider>
    </DataProvider>,
  );
  fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
  const sentence = screen.getByText(/and its encrypted file will be permanently removed/);
  const bdi = sentence.querySelector('bdi');
  expect(bdi?.textContent).toBe(HOSTILE);
  expect(sentence.textContent).toMatch(/^“.*” and its encrypted file/);
});
