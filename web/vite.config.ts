import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { CONTENT_SECURITY_POLICY } from './src/rules/config.ts';

const CSP_PLACEHOLDER = '%QUILLBROOK_CSP%';

// The policy lives in one place (src/rules/config.ts) and is written into the
// page's meta element here. The dev server injects an inline React Refresh
// preamble that script-src 'self' would block, so there the meta is dropped;
// every build the back end serves carries it.
function contentSecurityPolicy(): Plugin {
  return {
    name: 'quillbrook-csp',
    transformIndexHtml: {
      order: 'pre',
      handler(html, ctx) {
        if (!html.includes(CSP_PLACEHOLDER)) {
          throw new Error('index.html lost its Content-Security-Policy meta element');
        }
        if (ctx.server) {
          return html.replace(/\s*<meta http-equiv="Content-Security-Policy"[^>]*>/, '');
        }
        return html.replace(CSP_PLACEHOLDER, CONTENT_SECURITY_POLICY);
      },
    },
  };
}

export default defineConfig({
  // Relative asset paths: the same build is served from quillbrook://app/ in
  // the window and from http://127.0.0.1:PORT/ with --serve.
  base: './',
  plugins: [react(), contentSecurityPolicy()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Keep every asset a file: data: URLs for scripts would fall foul of the policy.
    assetsInlineLimit: 0,
  },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    environment: 'node',
    // West of Greenwich, with a clock change, so date code that mixes up UTC
    // and local days fails here and not only for some users.
    env: { TZ: 'America/New_York' },
  },
});
