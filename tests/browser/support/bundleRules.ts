// The date rules bundled for a browser page, the way the page build bundles them: one script.
import { resolve } from 'node:path';
import { build } from 'vite';

/** Writes date-rules.js (window.ruleCalls) into `outDir`. */
export async function bundleRules(outDir: string): Promise<void> {
  await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      outDir,
      emptyOutDir: false,
      minify: false,
      lib: {
        entry: resolve('tests/rules/ruleCalls.ts'),
        name: 'ruleCalls',
        formats: ['iife'],
        fileName: () => 'date-rules.js',
      },
    },
  });
}
