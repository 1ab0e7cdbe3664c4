// The faces the desktop window draws the page's text in. With the set-up's run-set fonts (what
// CTest's FONTCONFIG_FILE shows), the field labels' weight 100 has a face of its own; with
// fonts-dejavu-extra hidden it falls back to the regular face, and the check must see it. (The
// headings' oblique face is picked by fontconfig, as tests/fonts/check_faces.sh shows; the
// renderer's own slant cannot be told from it by the page.)

import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, expect, test } from 'vitest';
import { requiredPath, startDesktop } from './support/desktop';
import { TestHostSession } from './support/testHost';

const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');
const WRITE_FONTS_CONF = join(import.meta.dirname, '..', 'fonts', 'write_fonts_conf.sh');
// The stylesheet's families, as the screen test pins them (the emoji fonts draw none of its texts).
const STACK = 'ui-sans-serif, system-ui, sans-serif';
const TEXT = 'Fecha » Timestamp 2024-03-10 07:30:00';

describe.runIf(testHostBin)("the faces of the page's text in the web view", () => {
  test.each([
    { fonts: "the run set's fonts", hide: [], ownFace: true },
    { fonts: 'fonts-dejavu-extra hidden', hide: ['fonts-dejavu-extra'], ownFace: false },
  ])('with $fonts, the labels have a face of their own: $ownFace', async ({ hide, ownFace }) => {
    const folder = await mkdtemp(join(tmpdir(), 'horalia-fonts-'));
    const config = join(folder, 'fonts.conf');
    await promisify(execFile)('bash', [WRITE_FONTS_CONF, config, ...hide]);
    const desktop = await startDesktop();
    try {
      const { session } = await TestHostSession.start(desktop, testHostBin, { FONTCONFIG_FILE: config });
      // Labels (100) against placeholders (400): a thin face draws other pixels.
      const labels = await session.step({ do: 'samePixels', family: STACK, text: TEXT, fonts: ['100', '400'] });
      expect(labels).toMatchObject({ resolved: true, value: !ownFace });
    } finally {
      await desktop.stop();
      await rm(folder, { recursive: true, force: true });
    }
  });
});
