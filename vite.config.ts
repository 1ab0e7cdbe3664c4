import { defineConfig } from 'vite';
import { componentRuntimeAliases } from './component-runtime';

// The page lives in page/; its built files go to dist/ at the repository root,
// which the host build turns into the compiled-in asset table.
export default defineConfig({
  root: 'page',
  publicDir: 'public',
  esbuild: { jsx: 'automatic' },
  resolve: { alias: componentRuntimeAliases },
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  preview: { host: '127.0.0.1', port: 1420, strictPort: true },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    // One script and one stylesheet, nothing to preload.
    modulePreload: false,
  },
});
