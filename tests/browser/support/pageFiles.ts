// The built page files: the folder CTest names (HORALIA_DIST, or HORALIA_DIST_WEB for the web
// version), or a fresh build into a temporary folder when a test file is run on its own.
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build } from 'vite';

export interface PageFiles {
  dir: string;
  /** Removes the folder if this helper built it. */
  remove: () => Promise<void>;
}

export function pageFiles(prefix = 'horalia-dist-'): Promise<PageFiles> {
  return builtFiles('HORALIA_DIST', 'vite.config.ts', prefix);
}

/** The web version: the page with its manifest, service worker and floating pin. */
export function webAppFiles(prefix = 'horalia-dist-web-'): Promise<PageFiles> {
  return builtFiles('HORALIA_DIST_WEB', 'vite.web.config.ts', prefix);
}

async function builtFiles(variable: string, config: string, prefix: string): Promise<PageFiles> {
  const given = process.env[variable];
  if (given) {
    if (!existsSync(join(given, 'index.html'))) throw new Error(`${variable} has no index.html: ${given}`);
    return { dir: given, remove: async () => {} };
  }
  const dir = await mkdtemp(join(tmpdir(), prefix));
  await build({
    configFile: resolve(config),
    logLevel: 'silent',
    build: { outDir: dir, emptyOutDir: true },
  });
  return { dir, remove: () => rm(dir, { recursive: true, force: true }) };
}
