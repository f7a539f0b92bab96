import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { bridge } from './bridge/bridge';
import { App } from './shell/App';
import { installAutoscroll } from './shell/autoscroll';
import { applyStoredZoom, applyTheme } from './state/appearance';
// The interface's own typeface, shipped with it: no download at run time, and
// the same letters in the window and in a browser.
import '@fontsource-variable/inter';
import './ui/tokens.css';
import './ui/ui.css';
import './shell/shell.css';
import './print/print.css';

// Take the secret out of the address bar before anything else can read or
// record the address.
bridge();
// Colours and text size before the first render, so the page never shows
// at the wrong size or in the wrong theme.
applyTheme(document.documentElement, window.localStorage, window.matchMedia('(prefers-color-scheme: dark)'));
void applyStoredZoom();
installAutoscroll();

declare global {
  interface Window {
    /** Prints the sample report (src/print/sample.tsx); null when written, else the message. */
    __quillbrookPrintSample?: (destPath: string) => Promise<string | null>;
  }
}
// The desktop self-test and the browser tests check PDF output through this;
// the sample is only loaded when asked for.
window.__quillbrookPrintSample = (destPath) => import('./print/sample').then((m) => m.printSample(destPath));

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
