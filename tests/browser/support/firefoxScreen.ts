// The web version's screen in Firefox, served from its built folder and driven through the page's
// own document as a person would: mouse clicks at what the page shows, keys typed one by one.
import type { Browser, Page } from 'puppeteer-core';
import { webAppFiles } from './pageFiles';
import { serveDist, type ServedFolder } from './serveDist';

export const SCREEN_SIZE = { width: 700, height: 670 };
export const DATE_FIELDS = ['Año', 'Mes', 'Día', 'Hora', 'Min', 'Seg'] as const;
export const PIN = 'button[aria-label="Fijar ventana"]';

/** The built web version on a loopback port of its own; closing stops serving and removes a build made for it. */
export async function serveWebApp(prefix: string): Promise<ServedFolder> {
  const files = await webAppFiles(prefix);
  const served = await serveDist(files.dir).catch(async (error: unknown) => {
    await files.remove();
    throw error;
  });
  return {
    url: served.url,
    close: async () => {
      await served.close();
      await files.remove();
    },
  };
}

export const fieldSelector = (name: string): string => `input[aria-label="${name}"]`;

/** A new tab of `browser` with the screen at `url`, 700×670 as the desktop window is. */
export async function openScreen(browser: Browser, url: string): Promise<Page> {
  const page = await browser.newPage();
  await page.setViewport(SCREEN_SIZE);
  await page.goto(url);
  await page.waitForSelector('h2 ::-p-text(Fecha » Timestamp)');
  return page;
}

/**
 * Clicks the middle of what `selector` finds, with the mouse as a person would. The page's own
 * script finds it: the driver's element queries look into the document a picture-in-picture
 * window opened with, not the one it shows.
 */
export async function click(page: Page, selector: string): Promise<void> {
  const { x, y } = await page.evaluate((css) => {
    const found = document.querySelector(css);
    if (!found) throw new Error(`nothing matches ${css}`);
    found.scrollIntoView({ block: 'nearest' });
    const box = found.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, selector);
  await page.mouse.click(x, y);
}

/** Replaces a field's text by typing, key by key, as a person would. */
export async function typeInto(page: Page, name: string, text: string): Promise<void> {
  await click(page, fieldSelector(name));
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (text !== '') await page.keyboard.type(text);
}

export async function pressEnterIn(page: Page, name: string): Promise<void> {
  await page.evaluate((css) => document.querySelector<HTMLInputElement>(css)!.focus(), fieldSelector(name));
  await page.keyboard.press('Enter');
}

export async function fillDate(page: Page, fields: readonly (string | number)[]): Promise<void> {
  for (const [i, name] of DATE_FIELDS.entries()) await typeInto(page, name, String(fields[i]));
}

export async function results(page: Page): Promise<string[]> {
  return page.evaluate(() => Array.from(document.querySelectorAll('.result-box'), (box) => box.textContent ?? ''));
}

export async function valueOf(page: Page, name: string): Promise<string> {
  return page.evaluate((css) => document.querySelector<HTMLInputElement>(css)!.value, fieldSelector(name));
}

export async function pinPressed(page: Page): Promise<string | null> {
  return page.evaluate((css) => document.querySelector(css)!.getAttribute('aria-pressed'), PIN);
}
