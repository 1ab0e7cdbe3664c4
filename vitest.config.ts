import { defineConfig } from 'vitest/config';
import { componentRuntimeAliases } from './component-runtime';

// Five groups of tests, each a project that CTest runs on its own:
//   rules    pure date rules, run once per time zone (TZ is set by CTest)
//   unit     components under jsdom
//   browser  the built page in Debian's Chromium, one CTest entry per file
//   gui      the real desktop host under Xvfb, one CTest entry per file
//   win32    the Windows shell under Wine on Xvfb (built by the windows preset), one entry per file
export default defineConfig({
  esbuild: { jsx: 'automatic' },
  // The testing library's module build, so that its imports of the React packages are resolved
  // (and aliased) here rather than by Node.
  resolve: { alias: componentRuntimeAliases, mainFields: ['module', 'main'] },
  test: {
    // The testing library imports the React packages itself: it goes through the same aliases.
    server: { deps: { inline: ['@testing-library/react'] } },
    // Files run side by side: the rules and components share nothing, and each browser, desktop
    // and Windows file starts its own browser or display (CTest runs those one file an entry).
    fileParallelism: true,
    projects: [
      {
        extends: true,
        test: { name: 'rules', environment: 'node', include: ['page/src/rules/**/*.test.ts'] },
      },
      {
        extends: true,
        test: {
          name: 'unit',
          environment: 'jsdom',
          include: ['page/src/**/*.test.{ts,tsx}'],
          exclude: ['page/src/rules/**'],
          setupFiles: ['page/src/testSetup.ts'],
        },
      },
      {
        extends: true,
        test: {
          name: 'browser',
          environment: 'node',
          include: ['tests/browser/**/*.test.ts'],
          testTimeout: 60_000,
          hookTimeout: 120_000,
        },
      },
      {
        extends: true,
        test: {
          name: 'gui',
          environment: 'node',
          include: ['tests/gui/**/*.test.ts'],
          testTimeout: 120_000,
          hookTimeout: 120_000,
        },
      },
      {
        extends: true,
        test: {
          name: 'win32',
          environment: 'node',
          include: ['tests/shell/win32/**/*.test.ts'],
          testTimeout: 120_000,
          hookTimeout: 240_000,
        },
      },
    ],
  },
});
