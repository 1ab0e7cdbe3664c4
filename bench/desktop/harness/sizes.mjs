// What the product weighs: the stripped executable and the page's script and
// stylesheet as Brotli at its highest quality.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

export function strippedBytes(executable) {
  const folder = mkdtempSync(join(tmpdir(), 'horalia-bench-strip-'));
  try {
    const copy = join(folder, 'horalia');
    copyFileSync(executable, copy);
    execFileSync('strip', ['--strip-all', copy]);
    return statSync(copy).size;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

export function brotliBytes(file) {
  return brotliCompressSync(readFileSync(file), {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: statSync(file).size },
  }).length;
}

/** The script and stylesheet files of a built page, with raw and Brotli sizes. */
export function pageAssetSizes(dist) {
  const folder = join(dist, 'assets');
  return readdirSync(folder)
    .filter((name) => name.endsWith('.js') || name.endsWith('.css'))
    .map((name) => ({
      name,
      rawBytes: statSync(join(folder, name)).size,
      brotliBytes: brotliBytes(join(folder, name)),
    }));
}
