// The default look, pinned: the built page at 700×670 with a fixed clock and the animations
// stopped, compared pixel for pixel with the pictures committed beside this file. Accessibility
// aids and the user's own settings may add to the page, never change what it shows by default.
//
// HORALIA_RECORD_LOOK=1 writes the pictures anew instead of comparing (only for a deliberate
// change of the look).
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { decodePng, emulateDesktopHost, openBuiltPage, type BuiltPage } from './support';

const VIEWPORT = { width: 700, height: 670 };
const CLOCK = new Date('2024-03-10T07:30:00.250Z');
const RECORD = process.env.HORALIA_RECORD_LOOK === '1';
const PICTURES = join(import.meta.dirname, 'look');

let built: BuiltPage;

beforeAll(async () => {
  built = await openBuiltPage('horalia-look-dist-');
});

afterAll(async () => {
  await built?.close();
});

async function shoot(desktop: boolean): Promise<{ page: Page; png: Buffer; close: () => Promise<void> }> {
  const context = await built.browser.newContext({ viewport: VIEWPORT, timezoneId: 'UTC' });
  if (desktop) await emulateDesktopHost(context);
  const page = await context.newPage();
  await page.clock.setFixedTime(CLOCK);
  await page.goto(built.url);
  await page.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
  await page.evaluate(() => document.fonts.ready);
  const png = await page.screenshot({ animations: 'disabled', caret: 'hide' });
  return { page, png, close: () => context.close() };
}

/** How many pixels of two PNGs differ, decoded by the page's own canvas. */
async function differingPixels(page: Page, a: Buffer, b: Buffer): Promise<number> {
  const [x, y] = [await decodePng(page, a), await decodePng(page, b)];
  if (x.width !== y.width || x.height !== y.height) return x.width * x.height;
  let differing = 0;
  for (let i = 0; i < x.data.length; i += 4) {
    if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2]) {
      differing++;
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
