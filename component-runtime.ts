// The page is written against React's component model and runs on Preact's compatible layer:
// the same hooks and JSX in a runtime a tenth the size. Imports of the React packages resolve
// here, for the product build and the tests alike, so the sources import `react` and
// `react-dom` as any React code does.
import type { Alias } from 'vite';

export const componentRuntimeAliases: Alias[] = [
  { find: /^react$/, replacement: 'preact/compat' },
  { find: /^react\/jsx-runtime$/, replacement: 'preact/jsx-runtime' },
  { find: /^react\/jsx-dev-runtime$/, replacement: 'preact/jsx-dev-runtime' },
  { find: /^react-dom$/, replacement: 'preact/compat' },
  { find: /^react-dom\/client$/, replacement: 'preact/compat/client' },
  { find: /^react-dom\/test-utils$/, replacement: 'preact/test-utils' },
];
