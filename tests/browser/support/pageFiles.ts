// The built page files: the folder CTest names (HORALIA_DIST), or a fresh build of the page into
// a temporary folder when a test file is run on its own.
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

export async function pageFiles(prefix = 'horalia-dist-'): Promise<PageFiles> {
  const given = process.env.HORALIA_DIST;
  if (given) {
    if (!existsSync(join(given, 'index.html'))) throw new Error(`HORALIA_DIST has no index.html: ${given}`);
    return { dir: given, remove: async () => {} };
  }
  const dir = await mkdtemp(join(tmpdir(), prefix));
  await build({
    configFile: resolve('vite.config.ts'),
    logLevel: 'silent',
    build: { outDir: dir, emptyOutDir: true },
  });
  return { dir, remove: () => rm(dir, { recursive: true, force: true }) };
}
