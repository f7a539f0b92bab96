import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { bridge } from './lib/bridge';
import { applyTheme } from './lib/preferences';
import { App } from './shell/App';
import './shell/shell.css';
import './print/print.css';

// Take the secret out of the address bar before anything else can read or
// record the address.
bridge();
applyTheme(document.documentElement, window.localStorage, window.matchMedia('(prefers-color-scheme: dark)'));

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
