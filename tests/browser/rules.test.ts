// The date rules as the browser runs them: the web view's own Date decides
// local time, so the shared case tables run again in Debian's Chromium, one
// emulated time zone per browser context.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type * as DateRules from '../../page/src/rules/dateRules';
import {
  MAX_TIMESTAMP_FIELD,
  ZONES,
  dateToTimestampCases,
  failingTexts,
  formatCases,
  invalidDateFields,
  invalidInstants,
  knownZone,
  leadingDigitsCases,
  midJanuary,
  midJuly,
  roundTripCases,
  summerDate,
  timestampToDateCases,
  winterDate,
  type Zone,
} from '../../page/src/rules/dateRules.cases';
import { launchChromium, serveDist, type ServedFolder } from './support';

declare global {
  interface Window {
    dateRules: typeof DateRules;
  }
}

type Outcome = { value: number | string } | { error: string };

let folder: string;
let served: ServedFolder;
let browser: Browser;

/** Bundles the rules for the browser, the way the page build does, into one script. */
async function bundleRules(outDir: string): Promise<void> {
  await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      outDir,
      emptyOutDir: false,
      minify: false,
      lib: {
        entry: resolve('page/src/rules/dateRules.ts'),
        name: 'dateRules',
        formats: ['iife'],
        fileName: () => 'date-rules.js',
      },
    },
  });
}

/** A page that has loaded the rules, in a context set to the zone (and, if given, a fixed clock). */
async function openRules(zone: Zone, clock?: number): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ timezoneId: zone });
  const page = await context.newPage();
  if (clock !== undefined) {
    await page.clock.setFixedTime(clock);
  }
  await page.goto(served.url);
  await page.waitForFunction(() => window.dateRules !== undefined);
  return { context, page };
}

function runDateToTimestamp(page: Page, fields: DateRules.DateParts): Promise<Outcome> {
  return page.evaluate((parts) => {
    try {
      return { value: window.dateRules.dateToTimestamp(parts) };
    } catch (error) {
      return { error: `${(error as Error).name}: ${(error as Error).message}` };
    }
  }, fields);
}

function runTimestampToDate(page: Page, text: string): Promise<Outcome> {
  return page.evaluate((input) => {
    try {
      return { value: window.dateRules.timestampToDate(input) };
    } catch (error) {
      return { error: `${(error as Error).name}: ${(error as Error).message}` };
    }
  }, text);
}

function runFormat(page: Page, instant: number): Promise<Outcome> {
  return page.evaluate((value) => {
    try {
      return { value: window.dateRules.formatLocalDateTime(value) };
    } catch (error) {
      return { error: `${(error as Error).name}: ${(error as Error).message}` };
    }
  }, instant);
}

const INVALID = { error: 'RangeError: Invalid time value' };

beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), 'horalia-rules-'));
  await bundleRules(folder);
  await writeFile(
    join(folder, 'index.html'),
    '<!doctype html><meta charset="utf-8"><title>rules</title><script src="/date-rules.js"></script>',
  );
  served = await serveDist(folder);
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await served?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

describe.each(ZONES)('date rules in Chromium, zone %s', (zone) => {
  let context: BrowserContext;
  let page: Page;

  beforeAll(async () => {
    ({ context, page } = await openRules(zone));
  });

  afterAll(async () => {
    await context?.close();
  });

  it('runs in the emulated zone', async () => {
    // Time zone data may answer with an older name of the same zone.
    expect(knownZone(await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone))).toBe(zone);
  });

  it('converts the rows of its zone', async () => {
    for (const { fields, shown, local } of dateToTimestampCases.filter((row) => row.zone === zone)) {
      const result = await runDateToTimestamp(page, fields);
      expect(result, JSON.stringify(fields)).toEqual({ value: Number(shown) });
      expect(await runFormat(page, Number(shown)), shown).toEqual({ value: local });
    }
    for (const { text, date } of timestampToDateCases.filter((row) => row.zone === zone)) {
      expect(await runTimestampToDate(page, text), text).toEqual({ value: date });
    }
    for (const { instant, date } of formatCases.filter((row) => row.zone === zone)) {
      expect(await runFormat(page, instant), String(instant)).toEqual({ value: date });
    }
  });

  it('gives the zone its own result for the same fields', async () => {
    expect(await runDateToTimestamp(page, winterDate.fields)).toEqual({ value: Number(winterDate.shown[zone]) });
    expect(await runDateToTimestamp(page, summerDate.fields)).toEqual({ value: Number(summerDate.shown[zone]) });
  });

  it.each([
    { clock: midJanuary, season: 'January', dates: summerDate },
    { clock: midJuly, season: 'July', dates: winterDate },
  ])('uses the offset of the entered date when run in $season', async ({ clock, dates }) => {
    const other = await openRules(zone, clock);
    try {
      expect(await other.page.evaluate(() => Date.now())).toBe(clock);
      expect(await runDateToTimestamp(other.page, dates.fields)).toEqual({ value: Number(dates.shown[zone]) });
    } finally {
      await other.context.close();
    }
  });

  it('writes first-form results back as the dates they mean', async () => {
    for (const { fields, date, dateIn } of roundTripCases) {
      const expected = dateIn?.[zone] ?? date;
      const result = await runDateToTimestamp(page, fields);
      expect('value' in result, JSON.stringify(fields)).toBe(true);
      const instant = (result as { value: number }).value;
      expect(await runFormat(page, instant), JSON.stringify(fields)).toEqual({ value: expected });
      if (instant >= 0 && instant <= MAX_TIMESTAMP_FIELD) {
        expect(await runTimestampToDate(page, String(instant)), JSON.stringify(fields)).toEqual({ value: expected });
      }
    }
  });

  it('reads only the leading digits of a timestamp text', async () => {
    for (const { text, ms } of leadingDigitsCases) {
      expect(await runTimestampToDate(page, text), text).toEqual(await runFormat(page, ms));
    }
  });

  it('fails with "Invalid time value" where no valid instant results', async () => {
    for (const text of failingTexts) {
      expect(await runTimestampToDate(page, text), text).toEqual(INVALID);
    }
    for (const instant of invalidInstants) {
      expect(await runFormat(page, instant), String(instant)).toEqual(INVALID);
    }
    for (const fields of invalidDateFields) {
      expect(await runDateToTimestamp(page, fields), JSON.stringify(fields)).toEqual(INVALID);
    }
  });
});

describe('the same fields across zones in Chromium', () => {
  it('give as many results as the zones have offsets that day', async () => {
    const results = new Map<Zone, Outcome>();
    for (const zone of ZONES) {
      const { context, page } = await openRules(zone);
      try {
        results.set(zone, await runDateToTimestamp(page, winterDate.fields));
      } finally {
        await context.close();
      }
    }
    expect(Object.fromEntries(results)).toEqual(
      Object.fromEntries(ZONES.map((zone) => [zone, { value: Number(winterDate.shown[zone]) }])),
    );
    // In January New York keeps the fixed zone's -05:00; the other four differ.
    expect(new Set([...results.values()].map((outcome) => JSON.stringify(outcome))).size).toBe(5);
  });
});

describe('the timestamp field in Chromium', () => {
  // A bare field like the screen's: a minimum, a maximum and no step.
  const FIELD = '<form><input type="number" min="0" max="9999999999999"></form>';
  let context: BrowserContext;
  let page: Page;

  beforeAll(async () => {
    context = await browser.newContext();
    page = await context.newPage();
  });

  afterAll(async () => {
    await context?.close();
  });

  it.each([
    { text: '8640000000000000e-3', valid: true, problem: 'none' },
    { text: '8640000000001000e-3', valid: true, problem: 'none' },
    // 8640000000000.001 is not whole, so the default step of 1 refuses it.
    { text: '8640000000000001e-3', valid: false, problem: 'stepMismatch' },
    // A negative value too small to tell from zero still counts as below 0.
    { text: '-5e-400', valid: false, problem: 'rangeUnderflow' },
    { text: '.5e1', valid: true, problem: 'none' },
    { text: '1.5e3', valid: true, problem: 'none' },
    { text: '-0', valid: true, problem: 'none' },
    { text: '0.5', valid: false, problem: 'stepMismatch' },
    { text: '10000000000000', valid: false, problem: 'rangeOverflow' },
  ])('judges $text: valid $valid ($problem)', async ({ text, valid, problem }) => {
    await page.setContent(FIELD);
    await page.fill('input', text);
    const state = await page.$eval('input', (input: HTMLInputElement) => {
      const { validity } = input;
      const problems = (['stepMismatch', 'rangeUnderflow', 'rangeOverflow', 'badInput'] as const).filter(
        (key) => validity[key],
      );
      return { text: input.value, valid: validity.valid, problem: problems.join(' ') || 'none' };
    });
    // The field keeps the text as typed: that text is what reaches the rules.
    expect(state).toEqual({ text, valid, problem });
  });
});
