// The product executable under a hostile environment: base folders that are relative or not
// UTF-8 never move its profile into the working directory, whatever lies at its cache file's
// path the window comes as usual, and a window that another X client destroys ends the process
// like a closed one.

import {
  chmodSync,
  chownSync,
  closeSync,
  copyFileSync,
  existsSync,
  lstatSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readFileSync,
  readdirSync,
  rmSync,
  symlinkSync,
  writeFileSync,
  ftruncateSync,
} from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  launch,
  processesMarkedWith,
  requiredPath,
  startDesktop,
  waitFor,
  type Desktop,
  type Launched,
} from './support/desktop';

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

describe("whatever lies at the cache folder's fonts.conf", () => {
  let desktop: Desktop;
  let cache: string;
  let fontsFile: string;
  const limit = 200 * 1024 * 1024;

  beforeAll(async () => {
    desktop = await startDesktop();
    cache = join(desktop.folders.cache, 'com.velmora.timestamp');
    fontsFile = join(cache, 'fonts.conf');
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  function residentBytes(pid: number, field: 'VmRSS' | 'VmHWM'): number {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    return Number(new RegExp(`${field}:\\s+(\\d+) kB`).exec(status)?.[1] ?? 0) * 1024;
  }

  /** Its window, watching its memory meanwhile: one that outgrows the limit is ended at once. */
  async function windowWithin(app: Launched): Promise<string> {
    const window = app.windowId(30_000);
    const watch = waitFor(
      'the host to stay small',
      () => {
        if (app.proc.exitCode !== null || app.proc.signalCode !== null) return true;
        if (residentBytes(app.proc.pid!, 'VmRSS') > limit) throw new Error('the host outgrew 200 MB before its window');
        return undefined;
      },
      31_000,
      50,
    );
    try {
      return await Promise.race([window, watch.then(() => window)]);
    } catch (error) {
      await app.kill();
      throw error;
    }
  }

  /** The FONTCONFIG_FILE the host's web process was started with. */
  function engineFontsFile(app: Launched): string | undefined {
    for (const pid of processesMarkedWith(`XDG_RUNTIME_DIR=${desktop.folders.runtime}`)) {
      if (pid === app.proc.pid) continue;
      if (!readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes('WebKitWebProcess')) continue;
      const entry = readFileSync(`/proc/${pid}/environ`, 'latin1')
        .split('\0')
        .find((variable) => variable.startsWith('FONTCONFIG_FILE='));
      return entry?.slice('FONTCONFIG_FILE='.length);
    }
    return undefined;
  }

  /** Starts the product, checks its window and memory, closes it; gives what the engine was told. */
  async function run(): Promise<string | undefined> {
    const app = launch(desktop, requiredPath('HORALIA_APP_BIN'));
    const windowId = await windowWithin(app);
    // Time for the web process to start and load the page.
    await new Promise((resolve) => setTimeout(resolve, 2_000));
    const engineFile = await waitFor('the web process', () => engineFontsFile(app) ?? undefined, 10_000).catch(
      () => undefined,
    );
    expect(residentBytes(app.proc.pid!, 'VmHWM')).toBeLessThan(limit);
    await desktop.x('wmctrl', ['-i', '-c', windowId]);
    expect(await app.exit).toEqual({ code: 0, signal: null });
    expect(app.stderr()).toBe('');
    return engineFile;
  }

  function freshFolder(mode = 0o700) {
    rmSync(cache, { recursive: true, force: true });
    mkdirSync(cache, { recursive: true });
    chmodSync(cache, mode);
  }

  let ownText = '';

  test('a folder of its own gets the file, and the engine reads it', async () => {
    freshFolder();
    expect(await run()).toBe(fontsFile);
    ownText = readFileSync(fontsFile, 'utf8');
    expect(ownText).toContain('<fontconfig>');
    writeFileSync(join(desktop.root, 'own-fonts.conf'), ownText);
  });

  const entries: [string, () => void][] = [
    ['a FIFO', () => execFileSync('mkfifo', [fontsFile])],
    ['a link to /dev/zero', () => symlinkSync('/dev/zero', fontsFile)],
    [
      'a sparse file of 3 GB',
      () => {
        const fd = openSync(fontsFile, 'w');
        ftruncateSync(fd, 3 * 1024 ** 3);
        closeSync(fd);
      },
    ],
    ['a link to a file of the user', () => {
      writeFileSync(join(desktop.root, 'precious.txt'), 'the user\'s own words');
      symlinkSync(join(desktop.root, 'precious.txt'), fontsFile);
    }],
  ];

  test.each(entries)('%s there: the window comes as usual, the host stays small, nothing is written through it', async (_, plant) => {
    freshFolder();
    plant();
    expect(await run()).toBe(fontsFile);
    // Replaced by a file of the host's own, never written through.
    expect(lstatSync(fontsFile).isFile()).toBe(true);
    expect(readFileSync(fontsFile, 'utf8')).toBe(ownText);
    if (existsSync(join(desktop.root, 'precious.txt'))) {
      expect(readFileSync(join(desktop.root, 'precious.txt'), 'utf8')).toBe("the user's own words");
    }
  });

  const untrusted: [string, () => void][] = [
    ['that others may write', () => freshFolder(0o777)],
    ['that its group may write', () => freshFolder(0o770)],
  ];
  // Only root can hand a folder to another user.
  if (process.getuid?.() === 0) {
    untrusted.push(['that another user owns', () => {
      freshFolder(0o755);
      chownSync(cache, 65534, 65534);
    }]);
  }

  test.each(untrusted)('a cache folder %s is trusted with nothing: no file read or written there', async (_, prepare) => {
    // Empty: the host writes nothing into it.
    prepare();
    expect(await run()).toBe(process.env.FONTCONFIG_FILE);
    expect(existsSync(fontsFile)).toBe(false);
    // Holding the very file the host would write: it is not handed to the engine either.
    prepare();
    copyFileSync(join(desktop.root, 'own-fonts.conf'), fontsFile);
    expect(await run()).toBe(process.env.FONTCONFIG_FILE);
    // And a FIFO there does not hold up the start.
    prepare();
    execFileSync('mkfifo', [fontsFile]);
    expect(await run()).toBe(process.env.FONTCONFIG_FILE);
    chmodSync(cache, 0o700);
    rmSync(cache, { recursive: true, force: true });
  });
});
