// The web version's pin in Debian's Firefox ESR, which has document picture-in-picture as it
// comes: the pin shows and moves the converter into an always-on-top window and back.
import type { Page } from 'puppeteer-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchFirefox, type Firefox, type ServedFolder } from './support';
import {
  PIN,
  SCREEN_SIZE,
  click,
  openScreen,
  pinPressed,
  pressEnterIn,
  results,
  serveWebApp,
  typeInto,
  valueOf,
} from './support/firefoxScreen';

declare global {
  interface Window {
    documentPictureInPicture?: { readonly window: Window | null };
  }
}

let site: ServedFolder;

beforeAll(async () => {
  site = await serveWebApp('horalia-firefox-dist-');
});

afterAll(async () => {
  await site?.close();
});

describe('the floating window in Firefox', () => {
  let firefox: Firefox;

  beforeAll(async () => {
    firefox = await launchFirefox({ timeZone: 'UTC' });
  });

  afterAll(async () => {
    await firefox?.close();
  });

  /** The page of the picture-in-picture window once the tab's pin has opened it. */
  async function floatingPage(tab: Page, pagesBefore: readonly Page[]): Promise<Page> {
    await tab.waitForFunction(() => window.documentPictureInPicture?.window != null);
    for (;;) {
      const opened = (await firefox.browser.pages()).find((page) => !pagesBefore.includes(page));
      if (opened) {
        // The window's document gets the converter once the window is there.
        await opened.waitForFunction(() => document.querySelector('.screen') !== null);
        return opened;
      }
      await new Promise((tick) => setTimeout(tick, 50));
    }
  }

  const inTab = (tab: Page) => tab.evaluate(() => document.querySelector('.screen') !== null);

  it('shows the pin, which moves the converter with its fields into a floating window and back', async () => {
    const tab = await openScreen(firefox.browser, site.url);
    const pin = await tab.waitForSelector(PIN);
    const box = (await pin!.boundingBox())!;
    expect(box.x + box.width).toBeGreaterThan(SCREEN_SIZE.width - 60);
    expect(box.y).toBeLessThan(60);
    expect(await pinPressed(tab)).toBe('false');
    await typeInto(tab, 'Timestamp', '1000');
    await pressEnterIn(tab, 'Timestamp');

    const before = await firefox.browser.pages();
    await click(tab, PIN);
    const floating = await floatingPage(tab, before);
    expect(await inTab(tab)).toBe(false);
    const size = await tab.evaluate(() => {
      const opened = window.documentPictureInPicture!.window!;
      return { width: opened.innerWidth, height: opened.innerHeight };
    });
    // The width asked for; Firefox gives the page less of the height than asked (614 of 670 as
    // measured headless), and the screen fits itself to what there is.
    expect(size.width).toBe(SCREEN_SIZE.width);
    expect(size.height).toBeGreaterThan(560);
    expect(size.height).toBeLessThanOrEqual(SCREEN_SIZE.height);
    expect(await floating.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth)).toBe(true);
    expect(await pinPressed(floating)).toBe('true');
    // What was typed and shown came along, and the converter still works there.
    expect(await valueOf(floating, 'Timestamp')).toBe('1000');
    expect((await results(floating))[1]).toBe('1970-01-01 00:00:01');
    await typeInto(floating, 'Timestamp', '1700000000000');
    await pressEnterIn(floating, 'Timestamp');
    expect((await results(floating))[1]).toBe('2023-11-14 22:13:20');

    await click(floating, PIN);
    await tab.waitForFunction(() => document.querySelector('.screen') !== null);
    expect(await tab.evaluate(() => window.documentPictureInPicture!.window)).toBeNull();
    expect(await valueOf(tab, 'Timestamp')).toBe('1700000000000');
    expect(await pinPressed(tab)).toBe('false');
    await tab.close();
  });

  it('brings the converter back into the tab when the window closes', async () => {
    const tab = await openScreen(firefox.browser, site.url);
    await typeInto(tab, 'Año', '1999');
    const before = await firefox.browser.pages();
    await click(tab, PIN);
    const floating = await floatingPage(tab, before);
    expect(await inTab(tab)).toBe(false);
    // As the window's own close button does; the driver cannot close a picture-in-picture window.
    await floating.evaluate(() => window.close());
    await tab.waitForFunction(() => document.querySelector('.screen') !== null);
    expect(await valueOf(tab, 'Año')).toBe('1999');
    expect(await pinPressed(tab)).toBe('false');
    await tab.close();
  });
});
