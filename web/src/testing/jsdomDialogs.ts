// Component tests of screens that open dialogs, in jsdom.
import { configure } from '@testing-library/react';
import { beforeAll } from 'vitest';

/**
 * jsdom has no modal dialogs: showModal and close only flip `open`. A shared,
 * busy machine renders slowly, so the checks wait on the page (15 s), not on time.
 */
export function withJsdomDialogs(): void {
  beforeAll(() => {
    configure({ asyncUtilTimeout: 15_000 });
    HTMLDialogElement.prototype.showModal = function (this: HTMLDialogElement) {
      this.open = true;
    };
    HTMLDialogElement.prototype.close = function (this: HTMLDialogElement) {
      this.open = false;
    };
  });
}
