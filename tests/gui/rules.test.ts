// The date rules in the desktop's own engine: the test host's page runs the shared case tables
// in the real web view, one host per time zone, each started with that zone as its TZ.
// The web view's clock is the machine's: the Chromium run alone converts dates with the clock held
// in the other season, since replacing the page's clock would prove nothing about rules that never
// read it.

import { afterAll, beforeAll, describe, expect } from 'vitest';
import { ZONES } from '../../page/src/rules/dateRules.cases';
import { batchText, readBatch, type Outcome } from '../rules/ruleCalls';
import { zoneChecks, type RulesRunner } from '../rules/zoneChecks';
import { requiredPath, startDesktop, type Desktop } from './support/desktop';
import { TestHostSession } from './support/testHost';

const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');

/** The rules as the web view runs them: one step per batch of calls. */
function rulesIn(session: TestHostSession): RulesRunner {
  const answer = async (step: Record<string, unknown> & { do: string }) => {
    const report = await session.step(step);
    expect(report.resolved, JSON.stringify(report)).toBe(true);
    return report.value as string;
  };
  return {
    timeZone: () => answer({ do: 'timeZone' }),
    run: async (calls) => readBatch<Outcome[]>(await answer({ do: 'rules', calls: batchText(calls) })),
  };
}

describe.each(ZONES)('date rules in WebKitGTK, zone %s', (zone) => {
  let desktop: Desktop;
  let session: TestHostSession;

  beforeAll(async () => {
    desktop = await startDesktop();
    ({ session } = await TestHostSession.start(desktop, testHostBin, { TZ: zone }));
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  zoneChecks(zone, () => rulesIn(session), 'runs in the zone that its TZ names');
});
