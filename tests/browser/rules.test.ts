// The date rules as the browser runs them: the web view's own Date decides
// local time, so the shared case tables run again in Debian's Chromium, one
// emulated time zone per browser context.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { bundleRules } from './support/bundleRules';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { DateParts } from '../../page/src/rules/dateRules';
import {
  ZONES,
  midJanuary,
  midJuly,
  summerDate,
  winterDate,
  type Zone,
} from '../../page/src/rules/dateRules.cases';
import type * as RuleCalls from '../rules/ruleCalls';
import { toTimestamp, zoneChecks, type RulesRunner } from '../rules/zoneChecks';
import { launchChromium, serveDist, type ServedFolder } from './support';

declare global {
  interface Window {
    ruleCalls: typeof RuleCalls;
  }
}

let folder: string;
let served: ServedFolder;
let browser: Browser;

/** A page that has loaded the rules, in a context set to the zone (and, if given, a fixed clock). */
async function openRules(zone: Zone, clock?: number): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ timezoneId: zone });
  const page = await context.newPage();
  if (clock !== undefined) {
    await page.clock.setFixedTime(clock);
  }
  await page.goto(served.url);
  await page.waitForFunction(() => window.ruleCalls !== undefined);
  return { context, page };
}

/** The rules as the page runs them: every batch in one evaluation. */
function rulesIn(page: Page): RulesRunner {
  return {
    timeZone: () => page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone),
    run: (calls) => page.evaluate((batch) => window.ruleCalls.callRules(batch), calls),
  };
}

async function runDateToTimestamp(page: Page, fields: DateParts): Promise<RuleCalls.Outcome> {
  const [outcome] = await rulesIn(page).run([toTimestamp(fields)]);
  return outcome!;
}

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

  zoneChecks(zone, () => rulesIn(page), 'runs in the emulated zone');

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
});

describe('the same fields across zones in Chromium', () => {
  it('give as many results as the zones have offsets that day', async () => {
    const results = new Map<Zone, RuleCalls.Outcome>();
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
