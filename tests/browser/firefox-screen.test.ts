// The web version's screen in Debian's Firefox ESR, driven over WebDriver BiDi: both conversions,
// Enter, reset, the browser's own form validation and the clipboard.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchFirefox, type Firefox, type ServedFolder } from './support';
import {
  DATE_FIELDS,
  click,
  fieldSelector,
  fillDate,
  openScreen,
  pressEnterIn,
  results,
  serveWebApp,
  typeInto,
  valueOf,
} from './support/firefoxScreen';

const CHECK_PATH = 'M5 12l5 5l10 -10';

let site: ServedFolder;

beforeAll(async () => {
  site = await serveWebApp('horalia-firefox-dist-');
});

afterAll(async () => {
  await site?.close();
});

describe('the screen in Firefox', () => {
  let firefox: Firefox;

  beforeAll(async () => {
    firefox = await launchFirefox({ timeZone: 'America/New_York' });
  });

  afterAll(async () => {
    await firefox?.close();
  });

  it('converts a date to its timestamp on Enter and the timestamp back with the button', async () => {
    const page = await openScreen(firefox.browser, site.url);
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
    const page = await openScreen(firefox.browser, site.url);
    await fillDate(page, ['2023', '2', '30', '12', '0', '0']);
    await click(page, '.date-form button');
    const [timestamp] = await results(page);
    await typeInto(page, 'Timestamp', timestamp!);
    await pressEnterIn(page, 'Timestamp');
    expect((await results(page))[1]).toBe('2023-03-02 12:00:00');
    await page.close();
  });

  it('refills the date fields from the clock and clears the timestamp side on reset', async () => {
    const page = await openScreen(firefox.browser, site.url);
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

  // The hint is the field's own message, the one Firefox's bubble shows beside it.
  it.each([
    { name: 'Mes', text: '13', problem: 'rangeOverflow', hint: 'Please select a value that is no more than 12.' },
    { name: 'Mes', text: '0', problem: 'rangeUnderflow', hint: 'Please select a value that is no less than 1.' },
    { name: 'Hora', text: '24', problem: 'rangeOverflow', hint: 'Please select a value that is no more than 23.' },
    {
      name: 'Min',
      text: '1.5',
      problem: 'stepMismatch',
      hint: 'Please select a valid value. The two nearest valid values are 1 and 2.',
    },
    { name: 'Año', text: '-1', problem: 'rangeUnderflow', hint: 'Please select a value that is no less than 0.' },
    { name: 'Seg', text: '-', problem: 'badInput', hint: 'Please enter a number.' },
    {
      name: 'Timestamp',
      text: '10000000000000',
      problem: 'rangeOverflow',
      hint: 'Please select a value that is no more than 9999999999999.',
    },
    {
      name: 'Timestamp',
      text: '1.5',
      problem: 'stepMismatch',
      hint: 'Please select a valid value. The two nearest valid values are 1 and 2.',
    },
  ])('"$text" in $name is refused ($problem) with a hint, and both results stay', async (row) => {
    const { name, text, problem, hint } = row;
    const page = await openScreen(firefox.browser, site.url);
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
    expect(state).toEqual({ invalid: true, problem, hint, focused: true });
    // No navigation happened either.
    expect(await page.evaluate(() => (window as unknown as { marker?: number }).marker)).toBe(1);
    expect(page.url()).toBe(site.url);
    await page.close();
  });

  it.each([
    { fields: ['2024', '1', '15', '10', '30', '45'], text: '1705332645000' },
    { fields: ['1969', '12', '31', '19', '0', '0'], text: '0' },
  ])('copies exactly the shown timestamp $text and shows the check mark for a second', async ({ fields, text }) => {
    const page = await openScreen(firefox.browser, site.url);
    await fillDate(page, fields);
    await pressEnterIn(page, 'Seg');
    expect((await results(page))[0]).toBe(text);
    const button = (await page.$$('.result-row button[aria-label="Copiar"]'))[0]!;
    await button.click();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(text);
    const checkMarks = () => button.$$eval(`path[d="${CHECK_PATH}"]`, (paths) => paths.length);
    expect(await checkMarks()).toBe(1);
    expect(await page.$eval('[role="alert"]', (alert) => alert.textContent)).toBe('Copiado');
    await page.waitForFunction(
      (path) => document.querySelectorAll(`.result-row button path[d="${path}"]`).length === 0,
      { timeout: 3000 },
      CHECK_PATH,
    );
    await page.close();
  });

  it('copies the date result with its own button', async () => {
    const page = await openScreen(firefox.browser, site.url);
    await typeInto(page, 'Timestamp', '1730615400000');
    await pressEnterIn(page, 'Timestamp');
    const [, dateButton] = await page.$$('.result-row button[aria-label="Copiar"]');
    await dateButton!.click();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('2024-11-03 01:30:00');
    await page.close();
  });
});
