// @vitest-environment jsdom
// The automatic-backup box never claims backups are off before the folder is
// known, and a failed backup reads as failed.
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { formatDateTime } from '../../../rules/dates';
import { PanelMessagesContext, type PanelMessages } from '../panelState';
import { AutoBackupBox, type AutoBackupBoxProps } from './AutoBackupBox';

const AT = '2026-03-04T05:06:07Z';
const messages: PanelMessages = { error: null, showError: () => undefined, success: null, showSuccess: () => undefined };

afterEach(cleanup);

function shown(props: Omit<AutoBackupBoxProps, 'onChange'>): string[] {
  render(
    <PanelMessagesContext.Provider value={messages}>
      <AutoBackupBox {...props} onChange={() => undefined} />
    </PanelMessagesContext.Provider>,
  );
  const box = screen.getByTestId('auto-backup-box');
  return [...box.querySelectorAll('button, .path-box, p.small')].map((node) => node.textContent ?? '');
}

it.each<[string, Omit<AutoBackupBoxProps, 'onChange'>, string[]]>([
  ['not read yet, or the read failed', { dir: undefined, status: null }, []],
  ['off', { dir: null, status: null }, ['Choose folder & turn on']],
  ['on, no status read', { dir: '/media/usb', status: null }, ['/media/usb', 'Turn off']],
  [
    'on, last one written',
    { dir: '/media/usb', status: { ok: true, at: AT, message: '' } },
    ['/media/usb', 'Turn off', `Last automatic backup: ${formatDateTime(AT)} ✓`],
  ],
  [
    'on, last one failed',
    { dir: '/media/usb', status: { ok: false, at: AT, message: 'No space left on device' } },
    ['/media/usb', 'Turn off', `Last automatic backup FAILED (${formatDateTime(AT)}): No space left on device`],
  ],
])('%s', (_case, props, expected) => {
  expect(shown(props)).toEqual(expected);
});
