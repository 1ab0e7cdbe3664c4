// The built page as the web version: served statically and driven in Debian's
// Chromium, with the browser's own form validation, clipboard and time zones.
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { BrowserContext, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { field, openBuiltPage, pixelAt, typeInto, type BuiltPage } from './support';

const VIEWPORT = { width: 700, height: 670 };
const DATE_FIELDS = ['Año', 'Mes', 'Día', 'Hora', 'Min', 'Seg'] as const;
const CHECK_PATH = 'M5 12l5 5l10 -10';

let built: BuiltPage;

function artifactsFolder(): string {
  return process.env.HORALIA_ARTIFACTS ?? 'test-artifacts';
}

async function openPage(
  options: { timezoneId?: string; viewport?: { width: number; height: number } } = {},
): Promise<{ context: BrowserContext; page: Page }> {
  const context = await built.browser.newContext({
    viewport: options.viewport ?? VIEWPORT,
    timezoneId: options.timezoneId ?? 'UTC',
    permissions: ['clipboard-read', 'clipboard-write'],
  });
  const page = await context.newPage();
  await page.goto(built.url);
  await page.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
  return { context, page };
}

async function results(page: Page): Promise<string[]> {
  return page.locator('.result-box').allTextContents();
}

function convertButton(page: Page, form: 0 | 1): Locator {
  return page.locator('form').nth(form).getByRole('button', { name: 'Convertir' });
}

function copyButton(page: Page, row: 0 | 1): Locator {
  return page.locator('.result-row').nth(row).getByRole('button', { name: 'Copiar' });
}

beforeAll(async () => {
  built = await openBuiltPage('horalia-screen-dist-');
});

afterAll(async () => {
  await built?.close();
});

describe('the web version', () => {
  it('has no corner buttons and one reset centred above the first heading', async () => {
    const { context, page } = await openPage();
    expect(await page.locator('.corner-button').count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Fijar ventana' }).count()).toBe(0);
    const resets = page.getByRole('button', { name: 'Restablecer' });
    expect(await resets.count()).toBe(1);
    const reset = (await resets.boundingBox())!;
    const heading = (await page.getByRole('heading', { level: 2 }).first().boundingBox())!;
    expect(reset.y + reset.height).toBeLessThanOrEqual(heading.y);
    expect(Math.abs(reset.x + reset.width / 2 - VIEWPORT.width / 2)).toBeLessThan(1);
    await context.close();
  });

  it('writes the artefact screenshot at 700×670', async () => {
    const { context, page } = await openPage({ timezoneId: 'America/New_York' });
    await field(page, 'Seg').press('Enter');
    await typeInto(page, 'Timestamp', '1700000000000');
    await field(page, 'Timestamp').press('Enter');
    await page.mouse.move(0, VIEWPORT.height - 1);
    await mkdir(artifactsFolder(), { recursive: true });
    const shot = await page.screenshot();
    await writeFile(join(artifactsFolder(), 'screen-700x670.png'), shot);
    expect(shot.length).toBeGreaterThan(0);
    await context.close();
  });
});

describe('field validation', () => {
  it.each([
    { name: 'Mes', text: '13' },
    { name: 'Mes', text: '0' },
    { name: 'Hora', text: '24' },
    { name: 'Min', text: '1.5' },
    { name: 'Año', text: '-1' },
    { name: 'Seg', text: '-' },
    { name: 'Timestamp', text: '10000000000000' },
    { name: 'Timestamp', text: '1.5' },
  ])('"$text" in $name blocks the submission and leaves both results', async ({ name, text }) => {
    const { context, page } = await openPage();
    await page.evaluate(() => ((window as unknown as { marker: number }).marker = 1));
    const before = await results(page);
    await typeInto(page, name, text);
    await field(page, name).press('Enter');
    await convertButton(page, name === 'Timestamp' ? 1 : 0).click();
    expect(await results(page)).toEqual(before);
    expect(await field(page, name).evaluate((input) => input.matches(':invalid'))).toBe(true);
    // No navigation happened either.
    expect(await page.evaluate(() => (window as unknown as { marker?: number }).marker)).toBe(1);
    await context.close();
  });

  it('submits without navigating once the fields are valid', async () => {
    const { context, page } = await openPage();
    await page.evaluate(() => ((window as unknown as { marker: number }).marker = 1));
    await typeInto(page, 'Mes', '12');
    await field(page, 'Mes').press('Enter');
    await typeInto(page, 'Timestamp', '0');
    await convertButton(page, 1).click();
    expect((await results(page))[1]).toBe('1970-01-01 00:00:00');
    expect(await page.evaluate(() => (window as unknown as { marker?: number }).marker)).toBe(1);
    expect(page.url()).toBe(built.url);
    await context.close();
  });
});

describe('conversions in emulated time zones', () => {
  it.each([
    { zone: 'UTC', fields: ['2024', '1', '15', '10', '30', '45'], shown: '1705314645000' },
    { zone: 'Etc/GMT+5', fields: ['2024', '1', '15', '10', '30', '45'], shown: '1705332645000' },
    { zone: 'UTC', fields: ['1969', '12', '31', '23', '59', '59'], shown: '-1000' },
    { zone: 'UTC', fields: ['0099', '1', '1', '0', '0', '0'], shown: '915148800000' },
    { zone: 'UTC', fields: ['2024', '1', '', '0', '0', '0'], shown: '1703980800000' },
    { zone: 'UTC', fields: ['', '', '', '', '', ''], shown: '-2211753600000' },
    { zone: 'UTC', fields: ['2e3', '1.0e1', '50e-1', '0', '0', '0'], shown: '970704000000' },
    { zone: 'America/New_York', fields: ['2024', '3', '10', '2', '30', '0'], shown: '1710055800000' },
    { zone: 'America/New_York', fields: ['2024', '11', '3', '1', '30', '0'], shown: '1730611800000' },
    { zone: 'Europe/Berlin', fields: ['2024', '10', '27', '2', '30', '0'], shown: '1729989000000' },
  ])('$fields in $zone gives $shown', async ({ zone, fields, shown }) => {
    const { context, page } = await openPage({ timezoneId: zone });
    for (const [i, name] of DATE_FIELDS.entries()) await typeInto(page, name, fields[i]);
    await field(page, 'Seg').press('Enter');
    expect((await results(page))[0]).toBe(shown);
    // The fields keep what was typed.
    for (const [i, name] of DATE_FIELDS.entries()) {
      expect(await field(page, name).evaluate((input: HTMLInputElement) => input.value)).toBe(fields[i]);
    }
    await context.close();
  });

  it.each([
    { zone: 'UTC', text: '1700000000000', shown: '2023-11-14 22:13:20' },
    { zone: 'UTC', text: '1705314645999', shown: '2024-01-15 10:30:45' },
    { zone: 'Etc/GMT+5', text: '0', shown: '1969-12-31 19:00:00' },
    { zone: 'America/New_York', text: '9999999999999', shown: '2286-11-20 12:46:39' },
    { zone: 'America/New_York', text: '1730615400000', shown: '2024-11-03 01:30:00' },
    { zone: 'UTC', text: '1e3', shown: '1970-01-01 00:00:00' },
    { zone: 'UTC', text: '8640000000000000e-3', shown: '275760-09-13 00:00:00' },
    { zone: 'Etc/GMT+5', text: '8640000000000000e-3', shown: '275760-09-12 19:00:00' },
  ])('"$text" in $zone gives $shown', async ({ zone, text, shown }) => {
    const { context, page } = await openPage({ timezoneId: zone });
    await typeInto(page, 'Timestamp', text);
    await field(page, 'Timestamp').press('Enter');
    expect((await results(page))[1]).toBe(shown);
    await context.close();
  });

  it.each(['', '.5e1', '8640000000000001e-3'])(
    'keeps the earlier date beside "%s", which names no instant',
    async (text) => {
      const { context, page } = await openPage();
      const errors: string[] = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await typeInto(page, 'Timestamp', '1000');
      await field(page, 'Timestamp').press('Enter');
      await typeInto(page, 'Timestamp', text);
      await field(page, 'Timestamp').press('Enter');
      expect((await results(page))[1]).toBe('1970-01-01 00:00:01');
      expect(await field(page, 'Timestamp').evaluate((input: HTMLInputElement) => input.value)).toBe(text);
      expect(errors).toEqual([]);
      await context.close();
    },
  );

  it('reads a first-form result back as the date it meant after its carries', async () => {
    const { context, page } = await openPage({ timezoneId: 'Europe/Berlin' });
    for (const [i, name] of DATE_FIELDS.entries()) await typeInto(page, name, ['2023', '2', '30', '12', '0', '0'][i]);
    await field(page, 'Seg').press('Enter');
    const timestamp = (await results(page))[0];
    await typeInto(page, 'Timestamp', timestamp);
    await field(page, 'Timestamp').press('Enter');
    expect((await results(page))[1]).toBe('2023-03-02 12:00:00');
    await context.close();
  });
});

describe('reset', () => {
  it('refills the fields from the clock and clears the timestamp side, keeping a lone minus sign', async () => {
    const { context, page } = await openPage({ timezoneId: 'Asia/Kathmandu' });
    for (const name of DATE_FIELDS) await typeInto(page, name, '1');
    await typeInto(page, 'Timestamp', '1000');
    await field(page, 'Timestamp').press('Enter');
    await typeInto(page, 'Año', '-');
    await typeInto(page, 'Timestamp', '-');
    const before = await page.evaluate(() => Date.now());
    await page.getByRole('button', { name: 'Restablecer' }).click();
    const after = await page.evaluate(() => Date.now());
    const [timestamp, date] = await results(page);
    expect(date).toBe('');
    expect(Number(timestamp)).toBeGreaterThanOrEqual(before);
    expect(Number(timestamp)).toBeLessThanOrEqual(after);
    const shown = await Promise.all(
      DATE_FIELDS.map((name) => field(page, name).evaluate((input: HTMLInputElement) => input.value)),
    );
    const expected = await page.evaluate((ms) => {
      const d = new Date(ms);
      return [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()].map(String);
    }, Number(timestamp));
    expect(shown).toEqual(expected);
    // The minus sign the field showed is still there: the next digit joins it.
    await field(page, 'Timestamp').press('End');
    await field(page, 'Timestamp').pressSequentially('5');
    expect(await field(page, 'Timestamp').evaluate((input: HTMLInputElement) => input.value)).toBe('-5');
    await context.close();
  });
});

describe('copying', () => {
  async function clipboardText(page: Page): Promise<string> {
    return page.evaluate(() => navigator.clipboard.readText());
  }

  async function showsCheckMark(button: Locator): Promise<boolean> {
    return (await button.locator(`path[d="${CHECK_PATH}"]`).count()) === 1;
  }

  it.each([
    { fields: ['2024', '1', '15', '10', '30', '45'], text: '1705314645000' },
    { fields: ['1969', '12', '31', '23', '59', '59'], text: '-1000' },
    { fields: ['9999', '12', '31', '23', '59', '59'], text: '253402300799000' },
  ])('puts exactly the shown timestamp $text on the clipboard', async ({ fields, text }) => {
    const { context, page } = await openPage();
    for (const [i, name] of DATE_FIELDS.entries()) await typeInto(page, name, fields[i]);
    await field(page, 'Seg').press('Enter');
    expect((await results(page))[0]).toBe(text);
    await copyButton(page, 0).click();
    expect(await clipboardText(page)).toBe(text);
    expect(await showsCheckMark(copyButton(page, 0))).toBe(true);
    await expect.poll(() => showsCheckMark(copyButton(page, 0)), { timeout: 5000 }).toBe(false);
    await context.close();
  });

  it('copies the start-up timestamp with its milliseconds, and the date text', async () => {
    const { context, page } = await openPage({ timezoneId: 'America/New_York' });
    await copyButton(page, 0).click();
    expect(await clipboardText(page)).toBe((await results(page))[0]);
    await typeInto(page, 'Timestamp', '1730611800000');
    await field(page, 'Timestamp').press('Enter');
    await copyButton(page, 1).click();
    expect(await clipboardText(page)).toBe('2024-11-03 01:30:00');
    await context.close();
  });

  it('copies the empty text from the empty date result and still confirms', async () => {
    const { context, page } = await openPage();
    await page.evaluate(() => navigator.clipboard.writeText('something else'));
    await copyButton(page, 1).click();
    expect(await clipboardText(page)).toBe('');
    expect(await showsCheckMark(copyButton(page, 1))).toBe(true);
    await context.close();
  });

  it('does not submit the form it sits under', async () => {
    const { context, page } = await openPage();
    const before = await results(page);
    await typeInto(page, 'Año', '1990');
    await copyButton(page, 0).click();
    expect(await results(page)).toEqual(before);
    await context.close();
  });
});

describe('theme', () => {
  let context: BrowserContext;
  let page: Page;

  beforeAll(async () => {
    ({ context, page } = await openPage());
  });

  afterAll(async () => {
    await context.close();
  });

  const SHADOW = 'rgba(255, 255, 255, 0.05) 0px 1px 3px 0px, rgba(255, 255, 255, 0.05) 0px 1px 2px -1px';

  it.each([
    ['html', '', 'line-height', '24px'],
    ['html', '', 'font-family', 'ui-sans-serif, system-ui, sans-serif, "Apple Color Emoji", "Segoe UI Emoji", "Segoe UI Symbol", "Noto Color Emoji"'],
    ['body', '', 'background-color', 'rgb(8, 9, 13)'],
    ['body', '', 'margin-top', '0px'],
    ['.screen', '', 'color', 'rgb(156, 163, 175)'],
    ['.screen', '', 'display', 'flex'],
    ['.screen', '', 'flex-direction', 'column'],
    ['.screen', '', 'justify-content', 'space-between'],
    ['.screen', '', 'height', '670px'],
    ['.screen', '', 'padding-top', '64px'],
    ['.screen', '', 'padding-left', '40px'],
    ['.screen', '', 'padding-right', '40px'],
    ['.screen', '', 'text-align', 'center'],
    ['.screen', '', 'user-select', 'none'],
    ['.heading', '', 'font-size', '24px'],
    ['.heading', '', 'line-height', '32px'],
    ['.heading', '', 'font-weight', '800'],
    ['.heading', '', 'font-style', 'italic'],
    ['.heading', '', 'color', 'rgba(0, 0, 0, 0)'],
    ['.heading', '', 'background-clip', 'text'],
    ['.heading', '', 'background-image', 'linear-gradient(to top, rgb(156, 163, 175), rgb(243, 244, 246))'],
    ['.heading', '', 'margin-bottom', '20px'],
    ['.result-box', '', 'font-size', '20px'],
    ['.result-box', '', 'line-height', '28px'],
    ['.result-box', '', 'font-weight', '700'],
    ['.result-box', '', 'color', 'rgb(229, 231, 235)'],
    ['.result-box', '', 'border-top-width', '2px'],
    ['.result-box', '', 'border-top-style', 'dotted'],
    ['.result-box', '', 'border-top-color', 'rgba(75, 85, 99, 0.5)'],
    ['.result-box', '', 'border-radius', '6px'],
    ['.result-box', '', 'padding', '8px 12px'],
    ['.result-box', '', 'margin-right', '8px'],
    ['.result-box', '', 'user-select', 'text'],
    ['.result-box', '::selection', 'background-color', 'rgb(30, 41, 59)'],
    ['.result-row', '', 'margin', '20px 4px'],
    ['.number-field-input', '', 'color', 'rgb(209, 213, 219)'],
    ['.number-field-input', '', 'font-weight', '700'],
    ['.number-field-input', '', 'background-color', 'rgba(0, 0, 0, 0.6)'],
    ['.number-field-input', '', 'border-radius', '6px'],
    ['.number-field-input', '', 'padding', '8px 12px'],
    ['.number-field-input', '', 'box-shadow', SHADOW],
    ['.number-field-input', '', 'outline-style', 'solid'],
    ['.number-field-input', '', 'outline-color', 'rgba(0, 0, 0, 0)'],
    ['.number-field-input', '', 'appearance', 'textfield'],
    ['.number-field-input', '::placeholder', 'color', 'rgb(75, 85, 99)'],
    ['.number-field-input', '::placeholder', 'font-size', '14px'],
    ['.number-field-input', '::placeholder', 'font-weight', '400'],
    ['.number-field-input', '::selection', 'background-color', 'rgb(91, 33, 182)'],
    ['.number-field-label', '', 'font-weight', '100'],
    ['.number-field-label', '', 'display', 'block'],
    ['.field-separator', '', 'color', 'rgb(75, 85, 99)'],
    ['.footer', '', 'font-size', '12px'],
    ['.footer', '', 'line-height', '16px'],
    ['.footer', '', 'color', 'rgb(31, 41, 55)'],
    ['.footer', '', 'padding-bottom', '12px'],
    ['.footer-line', '', 'align-items', 'center'],
    ['.convert-button', '', 'position', 'relative'],
    ['.timestamp-convert .convert-button', '', 'display', 'inline-flex'],
    ['.convert-button', '', 'overflow', 'hidden'],
    ['.convert-button', '', 'padding', '1px'],
    ['.convert-button', '', 'border-radius', '6px'],
    ['.convert-button', '', 'height', '40px'],
    ['.convert-button-rim', '', 'position', 'absolute'],
    ['.convert-button-rim', '', 'animation-name', 'spin'],
    ['.convert-button-rim', '', 'animation-duration', '20s'],
    ['.convert-button-rim', '', 'animation-timing-function', 'linear'],
    ['.convert-button-rim', '', 'animation-iteration-count', 'infinite'],
    ['.convert-button-rim', '', 'background-image', 'conic-gradient(from 90deg, rgb(226, 203, 255) 0%, rgb(57, 59, 178) 50%, rgb(226, 203, 255) 100%)'],
    ['.convert-button-face', '', 'background-color', 'rgb(3, 7, 18)'],
    ['.convert-button-face', '', 'backdrop-filter', 'blur(64px)'],
    ['.convert-button-face', '', 'font-size', '14px'],
    ['.convert-button-face', '', 'line-height', '20px'],
    ['.convert-button-face', '', 'font-weight', '500'],
    ['.convert-button-face', '', 'padding', '4px 16px'],
    ['.convert-button-face', '', 'position', 'static'],
    ['.convert-button-face', '', 'z-index', 'auto'],
    ['.reset-button', '', 'transition-duration', '0.15s'],
    ['.reset-button', '', 'transition-timing-function', 'cubic-bezier(0.4, 0, 0.2, 1)'],
    ['.reset-button svg', '', 'display', 'block'],
  ] as const)('%s%s has %s: %s', async (selector, pseudo, property, value) => {
    const actual = await page
      .locator(selector)
      .first()
      .evaluate(
        (element, [pseudoElement, name]) => getComputedStyle(element, pseudoElement).getPropertyValue(name),
        [pseudo, property] as const,
      );
    expect(actual).toBe(value);
  });

  it('keeps the rim-free face above the turning rim', async () => {
    const button = page.locator('.convert-button').first();
    const box = (await button.boundingBox())!;
    const hit = await page.evaluate(
      ([x, y]) => document.elementFromPoint(x, y)?.className ?? '',
      [box.x + 6, box.y + box.height / 2],
    );
    expect(hit).toBe('convert-button-face');
    // And paints it: near the face's own colour, not the rim's lilac.
    const shot = await button.screenshot({ animations: 'disabled' });
    const [r, g, b] = await pixelAt(page, shot, 6, Math.floor(box.height / 2));
    expect(Math.max(r, g, b)).toBeLessThan(40);
  });

  it('lays the rim out ten times the button size beyond each edge', async () => {
    const layout = await page.locator('.convert-button').first().evaluate((button) => {
      const rim = button.querySelector<HTMLElement>('.convert-button-rim')!;
      const { offsetWidth: width, offsetHeight: height } = button as HTMLElement;
      return {
        button: [width, height],
        rim: [rim.offsetLeft, rim.offsetTop, rim.offsetWidth, rim.offsetHeight],
      };
    });
    const [width, height] = layout.button;
    expect(layout.rim).toEqual([-10 * width, -10 * height, 21 * width, 21 * height].map(Math.round));
  });

  it('turns the rim by a transform animation from 0 to 360 degrees', async () => {
    const frames = await page
      .locator('.convert-button-rim')
      .first()
      .evaluate((rim) => rim.getAnimations().map((a) => (a.effect as KeyframeEffect).getKeyframes().map((k) => k.transform)));
    expect(frames).toEqual([['rotate(0deg)', 'rotate(360deg)']]);
  });

  it('shows no spin buttons at rest, on hover or with focus', async () => {
    const input = field(page, 'Mes');
    // Every state as a picture; with the caret hidden, focus alone changes nothing visible.
    const looks = async () => {
      await page.mouse.move(0, 0);
      await input.blur();
      const rest = await input.screenshot();
      await input.hover();
      const hovered = await input.screenshot();
      await input.focus();
      const focused = await input.screenshot();
      await page.mouse.move(0, 0);
      const focusedAway = await input.screenshot();
      await input.blur();
      return { rest, others: [hovered, focused, focusedAway] };
    };
    await page.addStyleTag({ content: '.number-field-input { caret-color: transparent }' });
    const plain = await looks();
    expect(plain.others.map((shot) => shot.equals(plain.rest))).toEqual([true, true, true]);
    // The same pictures tell spin buttons apart once they are allowed back.
    const spin = await page.addStyleTag({
      content:
        '.number-field-input { appearance: auto !important } .number-field-input::-webkit-inner-spin-button { appearance: auto !important }',
    });
    const withSpin = await looks();
    expect(withSpin.others.some((shot) => !shot.equals(withSpin.rest))).toBe(true);
    await spin.evaluate((style) => (style as HTMLStyleElement).remove());
  });

  it.each([
    { name: 'reset', selector: '.reset-button', property: 'transform', value: 'matrix(0, 1, -1, 0, 0, 0)' },
    { name: 'convert', selector: '.convert-button', property: 'color', value: 'rgb(255, 255, 255)' },
  ])('changes the $name button while pressed', async ({ selector, property, value }) => {
    const target = page.locator(selector).first();
    const box = (await target.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    const read = () =>
      target.evaluate((element, name) => {
        const raw = getComputedStyle(element).getPropertyValue(name);
        // Round the matrix so a quarter turn reads as whole numbers.
        return raw.replace(/-?\d+(\.\d+)?(e-?\d+)?/g, (n) => String(Math.round(Number(n)) || 0));
      }, property);
    await expect.poll(read, { timeout: 3000 }).toBe(value);
    await page.mouse.up();
    await page.mouse.move(0, 0);
  });

  it('lights the reset button on hover', async () => {
    const reset = page.getByRole('button', { name: 'Restablecer' });
    await reset.hover();
    await expect
      .poll(() => reset.evaluate((element) => getComputedStyle(element).color), { timeout: 3000 })
      .toBe('rgb(209, 213, 219)');
    await page.mouse.move(0, 0);
  });

  it('shrinks the top padding below 640px', async () => {
    const narrow = await openPage({ viewport: { width: 600, height: 670 } });
    const padding = await narrow.page.locator('.screen').evaluate((element) => getComputedStyle(element).paddingTop);
    expect(padding).toBe('28px');
    await narrow.context.close();
  });
});
