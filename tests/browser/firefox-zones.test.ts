// Local time in Debian's Firefox ESR: the shared rule tables run in one browser per zone, each
// its own process with TZ set, as a person's Firefox takes its zone from the system; the zones'
// own rows are typed into the web version's screen too.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'puppeteer-core';
import { bundleRules } from './support/bundleRules';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ZONES, dateToTimestampCases, type Zone } from '../../page/src/rules/dateRules.cases';
import type * as RuleCalls from '../rules/ruleCalls';
import { zoneChecks, type RulesRunner } from '../rules/zoneChecks';
import { launchFirefox, serveDist, type Firefox, type ServedFolder } from './support';
import {
  fillDate,
  openScreen,
  pressEnterIn,
  results,
  serveWebApp,
  typeInto,
} from './support/firefoxScreen';

declare global {
  interface Window {
    ruleCalls: typeof RuleCalls;
  }
}

let site: ServedFolder;
// The rules, bundled once and served to every zone's browser.
let rulesFolder: string;
let rulesSite: ServedFolder;

beforeAll(async () => {
  site = await serveWebApp('horalia-firefox-dist-');
  rulesFolder = await mkdtemp(join(tmpdir(), 'horalia-firefox-rules-'));
  await bundleRules(rulesFolder);
  await writeFile(
    join(rulesFolder, 'index.html'),
    '<!doctype html><meta charset="utf-8"><title>rules</title><script src="/date-rules.js"></script>',
  );
  rulesSite = await serveDist(rulesFolder);
});

afterAll(async () => {
  await site?.close();
  await rulesSite?.close();
  if (rulesFolder) await rm(rulesFolder, { recursive: true, force: true });
});

// The zones' own rows, typed into the screen: hours that summer time or a change of offset skips
// or repeats, and the offsets before it.
const zoneRows = dateToTimestampCases.filter(({ zone }) => zone !== 'UTC' && zone !== 'Etc/GMT+5');

describe.each(ZONES)('local time in Firefox with TZ=%s', (zone: Zone) => {
  let firefox: Firefox;
  let rulesPage: Page;

  beforeAll(async () => {
    firefox = await launchFirefox({ timeZone: zone });
    rulesPage = await firefox.browser.newPage();
    await rulesPage.goto(rulesSite.url);
    await rulesPage.waitForFunction(() => window.ruleCalls !== undefined);
  });

  afterAll(async () => {
    await firefox?.close();
  });

  const runner = (): RulesRunner => ({
    timeZone: () => rulesPage.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone),
    run: (calls) => rulesPage.evaluate((batch) => window.ruleCalls.callRules(batch), calls),
  });

  zoneChecks(zone, runner, 'runs in the zone TZ names');

  const rows = zoneRows.filter((row) => row.zone === zone);
  it.runIf(rows.length > 0)('converts its zone\'s rows on the screen, both ways', async () => {
    const page = await openScreen(firefox.browser, site.url);
    for (const { fields, shown, local } of rows) {
      await fillDate(page, fields);
      await pressEnterIn(page, 'Seg');
      expect((await results(page))[0], JSON.stringify(fields)).toBe(shown);
      // The timestamp field takes no instant before 1970.
      if (Number(shown) < 0) continue;
      await typeInto(page, 'Timestamp', shown);
      await pressEnterIn(page, 'Timestamp');
      expect((await results(page))[1], shown).toBe(local);
    }
    await page.close();
  });
});
