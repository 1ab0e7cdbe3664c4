// The host's memory while a page floods it with events: what each event carries is the host's
// only until the page has it. One kind of flood a test file, so that CTest runs the kinds side by
// side, each with a display and a host of its own.

import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { requiredPath, startDesktop, waitFor, type Desktop } from './desktop';
import { TestHostSession } from './testHost';

/** The resident memory of a process in KiB. */
function residentKib(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, 'latin1');
  return Number(/^VmRSS:\s+(\d+)/m.exec(status)![1]);
}

/** Declares the test that floods a fresh host with `count` events of `size` characters at once. */
export function floodRoundsLeaveMemory(name: string, count: number, size: number, rounds: number): void {
  describe("the host's memory under floods of events", () => {
    const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');
    let desktop: Desktop;

    beforeAll(async () => {
      desktop = await startDesktop();
    });

    afterAll(async () => {
      await desktop?.stop();
    });

    test(`${name}, round after round, leave the host's memory where it was once delivered`, async () => {
      const { session } = await TestHostSession.start(desktop, testHostBin);
      const pid = session.program.proc.pid!;
      const round = async () => {
        const report = await session.step({ do: 'eventFlood', count, size }, 240_000);
        expect(report.value).toEqual({ received: count });
      };
      // The allocator's and the engine's own first growth. How far the heap grows in a round
      // depends on how many events are in flight at once, which a busy machine raises, and freed
      // memory stays in the heap; so the baseline is the higher of two rounds. A leak would add
      // to it with every round after them.
      let baseline = 0;
      for (let i = 0; i < 2; i++) {
        await round();
        baseline = Math.max(baseline, residentKib(pid));
      }
      for (let i = 0; i < rounds; i++) await round();
      // Memory handed back may take a moment to leave the process.
      await waitFor(
        `the host's memory within 10 % of ${baseline} KiB (now ${residentKib(pid)} KiB)`,
        () => (residentKib(pid) <= baseline * 1.1 ? true : undefined),
        30_000,
        250,
      );
      await session.program.kill();
    }, 1_100_000);
  });
}
