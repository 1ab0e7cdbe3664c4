// What a page of the application's own origin asks for and does not get: the full screen, the
// camera, microphone, screen and speech, the host's thread for an endless menu, and mail with
// files attached.

import { existsSync, readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  geometry,
  requiredPath,
  shownTopLevels,
  startDesktop,
  waitFor,
  windowStates,
  type Desktop,
} from './support/desktop';
import { registerRecordingHandler } from './support/recorder';
import { TestHostSession } from './support/testHost';

const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');

describe('services the host grants no page', () => {
  let desktop: Desktop;
  let opened: string;

  beforeAll(async () => {
    desktop = await startDesktop();
    opened = registerRecordingHandler(desktop);
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  /** Closes the host's window as a user would, so that its engine ends with it. */
  async function close(session: TestHostSession, windowId: string) {
    await desktop.x('wmctrl', ['-i', '-c', windowId]);
    expect(await session.program.exit).toEqual({ code: 0, signal: null });
  }

  async function clickMiddle(windowId: string) {
    const area = await geometry(desktop, windowId);
    await desktop.x('xdotool', [
      'mousemove',
      '--sync',
      `${area.x + Math.round(area.width / 2)}`,
      `${area.y + Math.round(area.height / 2)}`,
      'click',
      '1',
    ]);
  }

  test.each(['document', 'video'])(
    'full screen for the %s, asked after a click and a key press, is refused and the window stays as it was',
    async (target) => {
      const { session, windowId } = await TestHostSession.start(desktop, testHostBin);
      const before = await geometry(desktop, windowId);
      expect([before.width, before.height]).toEqual([700, 670]);
      await session.step({ do: 'fullscreenOnInput', target });
      await clickMiddle(windowId);
      // XTEST, as a keyboard would: the toolkit ignores keys sent to a window.
      await desktop.x('xdotool', ['key', 'a']);
      for (const id of ['fullscreen-1', 'fullscreen-2']) {
        const outcome = (await session.report(id, 20_000)).value as Record<string, unknown>;
        expect(outcome.request, id).toMatch(/^(refused|threw)/);
        expect(outcome.fullscreenElement, id).toBe(false);
      }
      expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_FULLSCREEN');
      const after = await geometry(desktop, windowId);
      expect([after.width, after.height]).toEqual([700, 670]);
      expect((await session.step({ do: 'query', name: 'isFullscreen' })).value).toBe(false);
      await close(session, windowId);
    },
  );

  test('camera, microphone, screen and speech are refused, and nothing is written on stderr', async () => {
    const { session, windowId } = await TestHostSession.start(desktop, testHostBin);
    const asked = (await session.step({ do: 'capture' }, 30_000)).value as Record<string, string>;
    for (const [service, outcome] of Object.entries(asked)) {
      // An empty list is no capture; sound stays the page's, and must leave stderr empty too.
      if (service === 'devices' || service === 'sound') continue;
      expect(outcome, service).toMatch(/^(refused|threw)/);
    }
    // The screen only after the user's click, as a page would ask for it.
    await clickMiddle(windowId);
    expect((await session.report('captured-screen', 20_000)).value).toMatch(/^(refused|threw)/);
    // The engine's diagnostics, if any, come from its other processes a little later.
    await new Promise((resolve) => setTimeout(resolve, 2_000));
    expect(await session.step({ do: 'invoke', command: 'echo', args: { after: 1 } })).toMatchObject({
      resolved: true,
    });
    expect(session.program.stderr()).toBe('');
    await close(session, windowId);
  });

  test('a click on a select of 100,000 options leaves the bridge answering and a close acted on', async () => {
    const { session, windowId } = await TestHostSession.start(desktop, testHostBin);
    expect((await session.step({ do: 'hugeSelect', count: 100_000 }, 60_000)).value).toBe(100_000);
    await clickMiddle(windowId);
    // The web process first collects the options for the menu and hands them to the host,
    // running no script meanwhile (a few seconds): the first call waits for that; from then on
    // every call is answered at once.
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    await session.step({ do: 'invoke', command: 'echo', args: { first: true } }, 30_000);
    for (let i = 0; i < 3; i++) {
      expect(await session.step({ do: 'invoke', command: 'echo', args: { i } }, 1_000)).toMatchObject({
        resolved: true,
        value: { i },
      });
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
    await desktop.x('wmctrl', ['-i', '-c', windowId]);
    const exit = await Promise.race([
      session.program.exit,
      new Promise((resolve) => setTimeout(() => resolve('still running'), 5_000)),
    ]);
    expect(exit).toEqual({ code: 0, signal: null });
  });

  test('typing into a field that suggests 100,000 entries leaves the bridge answering', async () => {
    const { session, windowId } = await TestHostSession.start(desktop, testHostBin);
    expect((await session.step({ do: 'hugeDatalist', count: 100_000 }, 60_000)).value).toBe(100_000);
    await clickMiddle(windowId);
    await desktop.x('xdotool', ['type', 'o']);
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    await session.step({ do: 'invoke', command: 'echo', args: { first: true } }, 30_000);
    // Each key press would have the suggestions listed afresh.
    for (const [i, key] of ['p', 't', 'BackSpace'].entries()) {
      await desktop.x('xdotool', ['key', key]);
      await new Promise((resolve) => setTimeout(resolve, 300));
      expect(await session.step({ do: 'invoke', command: 'echo', args: { i } }, 1_000)).toMatchObject({
        resolved: true,
        value: { i },
      });
    }
    await close(session, windowId);
  });

  test("a small select still opens the toolkit's menu", async () => {
    const { session, windowId } = await TestHostSession.start(desktop, testHostBin);
    expect((await session.step({ do: 'hugeSelect', count: 20 })).value).toBe(20);
    const shownBefore = await shownTopLevels(desktop);
    await clickMiddle(windowId);
    await waitFor('the menu', async () => ((await shownTopLevels(desktop)).length > shownBefore.length ? true : undefined), 10_000);
    await desktop.x('xdotool', ['key', 'Down', 'Return']);
    expect((await session.report('select-changed', 10_000)).value).toMatch(/^\d+$/);
    await close(session, windowId);
  });

  test('open refuses mail addresses that ask for files to be attached', async () => {
    const { session, windowId } = await TestHostSession.start(desktop, testHostBin);
    const refused = [
      'mailto:a?attach=/etc/passwd',
      'mailto:ab?attachment=file:///etc/passwd',
      'mailto:ab?subject=hi&ATTACH=~/.ssh/id_rsa',
      'mailto:ab?%61ttach=/etc/passwd',
      'mailto:ab?body=x;Attachment=%2Fetc%2Fpasswd',
      'mailto:ab%3Fattach=/etc/passwd',
    ];
    for (const address of refused) {
      expect(await session.step({ do: 'open', address }), address).toMatchObject({
        resolved: false,
        value: expect.stringContaining('may not be opened'),
      });
    }
    const accepted = 'mailto:ab?subject=attach&body=attachment';
    expect(await session.step({ do: 'open', address: accepted })).toMatchObject({ resolved: true, value: null });
    const lines = await waitFor('the handler to record the accepted address', () =>
      existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : undefined,
    );
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    expect(readFileSync(opened, 'utf8').split('\n').filter(Boolean)).toEqual([accepted]);
    expect(lines).toEqual([accepted]);
    await close(session, windowId);
  });
});
