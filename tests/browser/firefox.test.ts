// The web version in Debian's Firefox ESR, driven over WebDriver BiDi: the screen's paths, the
// browser's own form validation, local time in zones with summer time, the clipboard and the
// floating window. Each browser is its own process with TZ set, as a person's Firefox takes its
// zone from the system.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'puppeteer-core';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ZONES, dateToTimestampCases, type Zone } from '../../page/src/rules/dateRules.cases';
import type * as RuleCalls from '../rules/ruleCalls';
import { zoneChecks, type RulesRunner } from '../rules/zoneChecks';
import { launchFirefox, serveDist, webAppFiles, type Firefox, type PageFiles, type ServedFolder } from './support';

declare global {
  interface Window {
    ruleCalls: typeof RuleCalls;
    documentPictureInPicture?: { readonly window: Window | null };
  }
}

const VIEWPORT = { width: 700, height: 670 };
const DATE_FIELDS = ['Año', 'Mes', 'Día', 'Hora', 'Min', 'Seg'] as const;
const CHECK_PATH = 'M5 12l5 5l10 -10';
const PIN = 'button[aria-label="Fijar ventana"]';

let files: PageFiles;
let site: ServedFolder;

beforeAll(async () => {
  files = await webAppFiles('horalia-firefox-dist-');
  site = await serveDist(files.dir);
});

afterAll(async () => {
  await site?.close();
  await files?.remove();
});

const fieldSelector = (name: string): string => `input[aria-label="${name}"]`;

async function openScreen(browser: Browser): Promise<Page> {
  const page = await browser.newPage();
  await page.setViewport(VIEWPORT);
  await page.goto(site.url);
  await page.waitForSelector('h2 ::-p-text(Fecha » Timestamp)');
  return page;
}

/**
 * Clicks the middle of what `selector` finds, with the mouse as a person would. The page's own
 * script finds it: the driver's element queries look into the document a picture-in-picture
 * window opened with, not the one it shows.
 */
async function click(page: Page, selector: string): Promise<void> {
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
async function typeInto(page: Page, name: string, text: string): Promise<void> {
  await click(page, fieldSelector(name));
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (text !== '') await page.keyboard.type(text);
}

async function pressEnterIn(page: Page, name: string): Promise<void> {
  await page.evaluate((css) => document.querySelector<HTMLInputElement>(css)!.focus(), fieldSelector(name));
  await page.keyboard.press('Enter');
}

async function fillDate(page: Page, fields: readonly (string | number)[]): Promise<void> {
  for (const [i, name] of DATE_FIELDS.entries()) await typeInto(page, name, String(fields[i]));
}

async function results(page: Page): Promise<string[]> {
  return page.evaluate(() => Array.from(document.querySelectorAll('.result-box'), (box) => box.textContent ?? ''));
}

async function valueOf(page: Page, name: string): Promise<string> {
  return page.evaluate((css) => document.querySelector<HTMLInputElement>(css)!.value, fieldSelector(name));
}

async function pinPressed(page: Page): Promise<string | null> {
  return page.evaluate((css) => document.querySelector(css)!.getAttribute('aria-pressed'), PIN);
}

describe('the screen in Firefox', () => {
  let firefox: Firefox;

  beforeAll(async () => {
    firefox = await launchFirefox({ timeZone: 'America/New_York' });
  });

  afterAll(async () => {
    await firefox?.close();
  });

  it('converts a date to its timestamp on Enter and the timestamp back with the button', async () => {
    const page = await openScreen(firefox.browser);
    await fillDate(page, ['2024', '1', '15', '10', '30', '45']);
    await pressEnterIn(page, 'Seg');
    expect((await results(page))[0]).toBe('1705332645000');
    await typeInto(page, 'Timestamp', '1705332645999');
    await click(page, '.timestamp-form button');
    expect((await results(page))[1]).toBe('2024-01-15 10:30:45');
    // The fields keep what was typed.
    expect(await valueOf(page, 'Timestamp')).toBe('1705332645999');
    expect(await valueOf(page, 'Año')).toBe('2024');
    await page.close();
  });

  it('reads a result with carries back as the date it meant', async () => {
    const page = await openScreen(firefox.browser);
    await fillDate(page, ['2023', '2', '30', '12', '0', '0']);
    await click(page, '.date-form button');
    const [timestamp] = await results(page);
    await typeInto(page, 'Timestamp', timestamp!);
    await pressEnterIn(page, 'Timestamp');
    expect((await results(page))[1]).toBe('2023-03-02 12:00:00');
    await page.close();
  });

  it('refills the date fields from the clock and clears the timestamp side on reset', async () => {
    const page = await openScreen(firefox.browser);
    for (const name of DATE_FIELDS) await typeInto(page, name, '1');
    await typeInto(page, 'Timestamp', '1000');
    await pressEnterIn(page, 'Timestamp');
    expect((await results(page))[1]).toBe('1969-12-31 19:00:01');
    const before = await page.evaluate(() => Date.now());
    await click(page, 'button[aria-label="Restablecer"]');
    const after = await page.evaluate(() => Date.now());
    const [timestamp, date] = await results(page);
    expect(date).toBe('');
    expect(await valueOf(page, 'Timestamp')).toBe('');
    expect(Number(timestamp)).toBeGreaterThanOrEqual(before - 1000);
    expect(Number(timestamp)).toBeLessThanOrEqual(after);
    const shown = await Promise.all(DATE_FIELDS.map((name) => valueOf(page, name)));
    const expected = await page.evaluate((ms) => {
      const d = new Date(ms);
      return [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()].map(String);
    }, Number(timestamp));
    expect(shown).toEqual(expected);
    await page.close();
  });

  it.each([
    { name: 'Mes', text: '13', problem: 'rangeOverflow' },
    { name: 'Mes', text: '0', problem: 'rangeUnderflow' },
    { name: 'Hora', text: '24', problem: 'rangeOverflow' },
    { name: 'Min', text: '1.5', problem: 'stepMismatch' },
    { name: 'Año', text: '-1', problem: 'rangeUnderflow' },
    { name: 'Seg', text: '-', problem: 'badInput' },
    { name: 'Timestamp', text: '10000000000000', problem: 'rangeOverflow' },
    { name: 'Timestamp', text: '1.5', problem: 'stepMismatch' },
  ])('"$text" in $name is refused ($problem) with a hint, and both results stay', async ({ name, text, problem }) => {
    const page = await openScreen(firefox.browser);
    await page.evaluate(() => ((window as unknown as { marker: number }).marker = 1));
    const before = await results(page);
    await typeInto(page, name, text);
    await pressEnterIn(page, name);
    await click(page, name === 'Timestamp' ? '.timestamp-form button' : '.date-form button');
    expect(await results(page)).toEqual(before);
    const state = await page.$eval(fieldSelector(name), (found) => {
      const input = found as HTMLInputElement;
      const { validity } = input;
      const problems = (['stepMismatch', 'rangeUnderflow', 'rangeOverflow', 'badInput'] as const).filter(
        (key) => validity[key],
      );
      return {
        invalid: input.matches(':invalid'),
        problem: problems.join(' '),
        hint: input.validationMessage,
        focused: document.activeElement === input,
      };
    });
    expect(state).toMatchObject({ invalid: true, problem, focused: true });
    // Firefox's own words for the problem, which its bubble shows beside the field.
    expect(state.hint).not.toBe('');
    // No navigation happened either.
    expect(await page.evaluate(() => (window as unknown as { marker?: number }).marker)).toBe(1);
    expect(page.url()).toBe(site.url);
    await page.close();
  });

  it.each([
    { fields: ['2024', '1', '15', '10', '30', '45'], text: '1705332645000' },
    { fields: ['1969', '12', '31', '19', '0', '0'], text: '0' },
  ])('copies exactly the shown timestamp $text and shows the check mark for a second', async ({ fields, text }) => {
    const page = await openScreen(firefox.browser);
    await fillDate(page, fields);
    await pressEnterIn(page, 'Seg');
    expect((await results(page))[0]).toBe(text);
    const button = (await page.$$('.result-row button[aria-label="Copiar"]'))[0]!;
    await button.click();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(text);
    const checkMarks = () => button.$$eval(`path[d="${CHECK_PATH}"]`, (paths) => paths.length);
    expect(await checkMarks()).toBe(1);
    await page.waitForFunction(
      (path) => document.querySelectorAll(`.result-row button path[d="${path}"]`).length === 0,
      { timeout: 3000 },
      CHECK_PATH,
    );
    await page.close();
  });

  it('copies the date result with its own button', async () => {
    const page = await openScreen(firefox.browser);
    await typeInto(page, 'Timestamp', '1730615400000');
    await pressEnterIn(page, 'Timestamp');
    const [, dateButton] = await page.$$('.result-row button[aria-label="Copiar"]');
    await dateButton!.click();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('2024-11-03 01:30:00');
    await page.close();
  });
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
    const tab = await openScreen(firefox.browser);
    const pin = await tab.waitForSelector(PIN);
    const box = (await pin!.boundingBox())!;
    expect(box.x + box.width).toBeGreaterThan(VIEWPORT.width - 60);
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
    expect(size.width).toBe(VIEWPORT.width);
    expect(size.height).toBeGreaterThan(560);
    expect(size.height).toBeLessThanOrEqual(VIEWPORT.height);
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
    const tab = await openScreen(firefox.browser);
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
