// The product executable under a hostile environment: base folders that are relative or not
// UTF-8 never move its profile into the working directory, and a window that another X client
// destroys ends the process like a closed one.

import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { launch, requiredPath, startDesktop, type Desktop } from './support/desktop';

const appBin = requiredPath('HORALIA_APP_BIN');

describe('where the profile goes', () => {
  let desktop: Desktop;
  const workingDirs: string[] = [];

  beforeAll(async () => {
    desktop = await startDesktop();
  });

  afterAll(async () => {
    await desktop?.stop();
    for (const dir of workingDirs) rmSync(dir, { recursive: true, force: true });
  });

  // Node passes environment values as UTF-8, so the shell sets them: printf writes the byte 0xE9
  // (é in Latin-1), which is not UTF-8 on its own.
  const cases: [string, string][] = [
    ['a relative XDG_DATA_HOME', 'XDG_DATA_HOME=rel-data'],
    ['a relative XDG_CACHE_HOME', 'XDG_CACHE_HOME=rel-cache'],
    ['both relative', 'XDG_DATA_HOME=. XDG_CACHE_HOME=./cache'],
    ['an XDG_DATA_HOME that is not UTF-8', 'XDG_DATA_HOME="$(printf "$ROOT/Jos\\351")"'],
    ['an XDG_CACHE_HOME that is not UTF-8', 'XDG_CACHE_HOME="$(printf "$ROOT/Jos\\351c")"'],
  ];

  test.each(cases)('with %s the window opens and the working directory stays empty', async (_, assignments) => {
    const workingDir = mkdtempSync(join(tmpdir(), 'horalia-cwd-'));
    workingDirs.push(workingDir);
    const app = launch(desktop, '/bin/sh', {
      args: ['-c', `${assignments} exec "$0"`, appBin],
      env: { ...desktop.env, ROOT: desktop.root },
      cwd: workingDir,
    });
    const windowId = await app.windowId();
    // Time for the web process to load the page and write its profile.
    await new Promise((resolve) => setTimeout(resolve, 3_000));
    await desktop.x('wmctrl', ['-i', '-c', windowId]);
    expect(await app.exit).toEqual({ code: 0, signal: null });
    expect(app.stderr()).toBe('');
    expect(readdirSync(workingDir)).toEqual([]);
  });

  test('the profile falls back to the default folders under HOME', () => {
    // Left behind by the cases above: relative and undecodable bases gave way to the defaults.
    expect(readdirSync(join(desktop.folders.home, '.local', 'share'))).toContain('com.velmora.timestamp');
    expect(readdirSync(join(desktop.folders.home, '.cache'))).toContain('com.velmora.timestamp');
  });
});

describe('a window destroyed by another X client', () => {
  let desktop: Desktop;

  beforeAll(async () => {
    desktop = await startDesktop();
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  /** The window manager's frame around the window: destroying it takes the window along. */
  async function frameOf(windowId: string): Promise<string> {
    const tree = await desktop.x('xwininfo', ['-tree', '-id', windowId]);
    return /Parent window id: (0x[0-9a-f]+)/.exec(tree)![1]!;
  }

  const ways: [string, (windowId: string) => Promise<string>][] = [
    ['xdotool windowclose on the window', async (windowId) => windowId],
    ['its window-manager frame destroyed', frameOf],
  ];

  test.each(ways)('%s ends the process with status 0 and nothing on stderr', async (_, target) => {
    // A few rounds: the toolkit's failing requests race with the destruction.
    for (let round = 0; round < 3; round++) {
      const app = launch(desktop, appBin);
      const windowId = await app.windowId();
      await new Promise((resolve) => setTimeout(resolve, 1_500 + round * 700));
      await desktop.x('xdotool', ['windowclose', await target(windowId)]);
      const exit = await app.exit;
      expect(app.stderr(), `round ${round}`).toBe('');
      expect(exit, `round ${round}`).toEqual({ code: 0, signal: null });
    }
  });
});
