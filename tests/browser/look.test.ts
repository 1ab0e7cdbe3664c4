// The default look, pinned: the built page at 700×670 with a fixed clock and the animations
// stopped, compared pixel for pixel (to within a level or two) with the pictures committed beside
// this file. Accessibility aids and the user's own settings may add to the page, never change what
// it shows by default.
//
// The pictures are made with only the set-up's run-set fonts visible (CTest's FONTCONFIG_FILE);
// HORALIA_RECORD_LOOK=1 writes them anew instead of comparing (only for a deliberate change of
// the look).
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { chromium, type Browser, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CHROMIUM_ARGS, CHROMIUM_PATH, decodePng, emulateDesktopHost, openBuiltPage, type BuiltPage } from './support';

const VIEWPORT = { width: 700, height: 670 };
const CLOCK = new Date('2024-03-10T07:30:00.250Z');
const RECORD = process.env.HORALIA_RECORD_LOOK === '1';
const PICTURES = join(import.meta.dirname, 'look');
const WRITE_FONTS_CONF = join(import.meta.dirname, '..', 'fonts', 'write_fonts_conf.sh');

let built: BuiltPage;

beforeAll(async () => {
  built = await openBuiltPage('horalia-look-dist-');
});

afterAll(async () => {
  await built?.close();
});

async function shoot(
  desktop: boolean,
  browser: Browser = built.browser,
): Promise<{ page: Page; png: Buffer; close: () => Promise<void> }> {
  const context = await browser.newContext({ viewport: VIEWPORT, timezoneId: 'UTC' });
  if (desktop) await emulateDesktopHost(context);
  const page = await context.newPage();
  await page.clock.setFixedTime(CLOCK);
  // The monotonic clock stands still too, in the first second: the convert buttons' rims step
  // with it, and a picture must not depend on how long the page took to load.
  await page.addInitScript(() => Object.defineProperty(performance, 'now', { value: () => 500 }));
  await page.goto(built.url);
  await page.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
  await page.evaluate(() => document.fonts.ready);
  const png = await page.screenshot({ animations: 'disabled', caret: 'hide' });
  return { page, png, close: () => context.close() };
}

/**
 * How far a channel may stray and the pixel still count as the same. The gradient-filled headings
 * come out of the rasterizer a level brighter or darker now and then (seen on a busy machine,
 * never as a different shape); a missing face or a changed rule moves pixels by far more.
 */
const CHANNEL_TOLERANCE = 2;

/** How many pixels of two PNGs differ, decoded by the page's own canvas. */
async function differingPixels(page: Page, a: Buffer, b: Buffer): Promise<number> {
  const [x, y] = [await decodePng(page, a), await decodePng(page, b)];
  if (x.width !== y.width || x.height !== y.height) return x.width * x.height;
  let differing = 0;
  for (let i = 0; i < x.data.length; i += 4) {
    for (let channel = i; channel < i + 3; channel++) {
      if (Math.abs(x.data[channel]! - y.data[channel]!) > CHANNEL_TOLERANCE) {
        differing++;
        break;
      }
    }
  }
  return differing;
}

describe('the default look at 700×670', () => {
  it.each([
    { layout: 'web version', desktop: false, file: 'web-700x670.png' },
    { layout: 'desktop layout', desktop: true, file: 'desktop-700x670.png' },
  ])('of the $layout equals the committed picture', async ({ desktop, file }) => {
    const shot = await shoot(desktop);
    try {
      if (RECORD) {
        await mkdir(PICTURES, { recursive: true });
        await writeFile(join(PICTURES, file), shot.png);
        return;
      }
      const expected = await readFile(join(PICTURES, file));
      const differing = await differingPixels(shot.page, expected, shot.png);
      if (differing > 0) {
        const artifacts = process.env.HORALIA_ARTIFACTS ?? 'test-artifacts';
        await mkdir(artifacts, { recursive: true });
        await writeFile(join(artifacts, `actual-${file}`), shot.png);
      }
      expect(differing).toBe(0);
    } finally {
      await shot.close();
    }
  });
});

// The run set's fonts with one face hidden: the screen must show the loss, so a face the look
// needs can never go missing from the set-up unnoticed.
describe.skipIf(RECORD)('the default look without a face it needs', () => {
  it.each([
    { face: 'DejaVuSans-ExtraLight.ttf', drawing: 'field labels' },
    { face: 'DejaVuSans-BoldOblique.ttf', drawing: 'headings' },
  ])('differs from the committed picture without $face (the $drawing)', async ({ face }) => {
    const folder = await mkdtemp(join(tmpdir(), 'horalia-fonts-'));
    const config = join(folder, 'fonts.conf');
    let browser: Browser | undefined;
    try {
      await promisify(execFile)('bash', [WRITE_FONTS_CONF, config, face]);
      browser = await chromium.launch({
        executablePath: CHROMIUM_PATH,
        args: CHROMIUM_ARGS,
        env: { ...process.env, FONTCONFIG_FILE: config },
      });
      const shot = await shoot(false, browser);
      const expected = await readFile(join(PICTURES, 'web-700x670.png'));
      expect(await differingPixels(shot.page, expected, shot.png)).toBeGreaterThan(0);
    } finally {
      await browser?.close();
      await rm(folder, { recursive: true, force: true });
    }
  });
});
