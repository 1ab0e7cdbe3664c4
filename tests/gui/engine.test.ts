// The web engine's processes under the window: a web process that dies (killed or crashed)
// gives the screen back afresh, one that keeps dying gives way to a plain message, and closing
// the window ends them all at once, even while the page floods the host with calls.

import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import {
  geometry,
  launch,
  requiredPath,
  screenshot,
  startDesktop,
  waitFor,
  type Desktop,
  type Launched,
} from './support/desktop';
import { engineProcesses, webProcesses } from './support/engine';
import { screenDriver, type Area } from './support/screen';
import { TestHostSession } from './support/testHost';

const appBin = requiredPath('HORALIA_APP_BIN');
const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');

/** The one web process of the window, once there is one other than `before`. */
function nextWebProcess(desktop: Desktop, before?: number): Promise<number> {
  return waitFor('a web process', () => {
    const pids = webProcesses(desktop).filter((pid) => pid !== before);
    return pids.length === 1 ? pids[0] : undefined;
  });
}

describe('a web process that dies', () => {
  let desktop: Desktop;
  let app: Launched;
  let windowId: string;
  let area: Area;

  beforeEach(async () => {
    desktop = await startDesktop();
    app = launch(desktop, appBin, { env: { ...desktop.env, TZ: 'UTC' } });
    windowId = await app.windowId();
    area = await geometry(desktop, windowId);
    await screenDriver(desktop, area).waitForScreen();
  });

  afterEach(async () => {
    await desktop?.stop();
  });

  test.each(['SIGKILL', 'SIGTERM'] as const)(
    'killed with %s: the screen is back within seconds, converts, and closing ends with 0',
    async (signal) => {
      const driver = screenDriver(desktop, area);
      const killed = await nextWebProcess(desktop);
      process.kill(killed, signal);
      await nextWebProcess(desktop, killed);
      await driver.waitForScreen(15_000);
      // The screen started afresh: it converts as at start-up. (The last frame of the old page
      // may still be on screen while the new one loads, taking the first keys: try again.)
      const deadline = Date.now() + 30_000;
      let copied = '';
      while (copied !== '1970-01-02 00:00:00' && Date.now() < deadline) {
        await driver.resetAndFocusYear();
        await driver.press('Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab'); // the timestamp
        await driver.typeInFocused('86400000');
        await driver.press('Return');
        await driver.press('Tab', 'Tab', 'space');
        copied = await waitFor('the date text on the clipboard', async () => {
          const text = await driver.clipboard();
          return text === '1970-01-02 00:00:00' ? text : undefined;
        }, 5_000).catch(() => '');
      }
      expect(copied).toBe('1970-01-02 00:00:00');
      expect(app.stderr()).toBe('');
      await desktop.x('wmctrl', ['-i', '-c', windowId]);
      expect(await app.exit).toEqual({ code: 0, signal: null });
    },
  );

  test('dying three times within a minute: one line on stderr, a plain message instead of a frozen page', async () => {
    let pid: number | undefined;
    for (let i = 0; i < 3; i++) {
      pid = await nextWebProcess(desktop, pid);
      // Past its start: the engine's own launcher gives up on the host when a process it is
      // still starting dies.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      process.kill(pid, 'SIGKILL');
    }
    const shot = await waitFor('the window to show its message', async () => {
      const taken = await screenshot(desktop);
      const [r, g, b] = taken.pixel(area.x + 2, area.y + area.height - 3);
      return Math.min(r, g, b) > 0xc0 ? taken : undefined;
    });
    // The toolkit's light background with the message's dark text in the middle of it.
    let dark = 0;
    for (let y = area.y + 250; y < area.y + 420; y += 2) {
      for (let x = area.x + 50; x < area.x + area.width - 50; x += 2) {
        const [r, g, b] = shot.pixel(x, y);
        if (Math.max(r, g, b) < 0x80) dark++;
      }
    }
    expect(dark).toBeGreaterThan(50);
    // The window's keys for the page are gone with it: zooming is no crash.
    await desktop.x('xdotool', ['windowactivate', '--sync', windowId]);
    await desktop.x('xdotool', ['key', 'ctrl+plus', 'ctrl+minus', 'ctrl+0']);
    // No new web process is started, and it is said once.
    await new Promise((resolve) => setTimeout(resolve, 3000));
    expect(webProcesses(desktop)).toEqual([]);
    expect(app.stderr()).toMatch(/^Horalia: the web engine's process ended 3 times within 60 seconds; [^\n]+\n$/);
    await desktop.x('wmctrl', ['-i', '-c', windowId]);
    expect(await app.exit).toEqual({ code: 0, signal: null });
  });
});

describe('closing the window', () => {
  let desktop: Desktop;

  beforeEach(async () => {
    desktop = await startDesktop();
  });

  afterEach(async () => {
    await desktop?.stop();
  });

  test('during a flood of calls: status 0 and no engine process left a second later', async () => {
    const { session, windowId } = await TestHostSession.start(desktop, testHostBin);
    expect(engineProcesses(desktop).length).toBeGreaterThan(0);
    expect(await session.step({ do: 'flood', loops: 32 })).toMatchObject({ value: 'flooding' });
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const closed = Date.now();
    await desktop.x('wmctrl', ['-i', '-c', windowId]);
    expect(await session.program.exit).toEqual({ code: 0, signal: null });
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, closed + 1000 - Date.now())));
    expect(engineProcesses(desktop)).toEqual([]);
  });
});
