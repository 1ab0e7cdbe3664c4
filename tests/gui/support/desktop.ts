// A private X display for desktop tests: Xvfb (started with -displayfd, so parallel runs never
// pick the same number) with openbox as window manager, temporary HOME and XDG folders, and
// helpers to launch a program on it, find its window and read its X properties.

import { spawn, execFile, type ChildProcess } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export interface Desktop {
  /** e.g. ":3" */
  readonly display: string;
  /** A clean environment for programs on this display: PATH, DISPLAY, HOME, XDG folders, fonts. */
  readonly env: NodeJS.ProcessEnv;
  /** The temporary folder that holds HOME and the XDG folders; removed by stop(). */
  readonly root: string;
  readonly folders: { home: string; data: string; config: string; cache: string; runtime: string };
  /** Runs an X client (xprop, xdotool, ...) on this display and returns its standard output. */
  x(command: string, args: string[]): Promise<string>;
  /**
   * Ends every launched program still running, then openbox and Xvfb, waits for every process
   * started on the display (the web view's helpers too) to end, and removes `root`.
   */
  stop(): Promise<void>;
  /** Programs launched on this display (for stop()). */
  readonly launched: Set<Launched>;
}

export interface Exit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export interface Launched {
  readonly proc: ChildProcess;
  /** Resolves when the process has ended. */
  readonly exit: Promise<Exit>;
  /** Standard output and error as collected so far. */
  stdout(): string;
  stderr(): string;
  /** Resolves with the id of its first visible top-level window, as xdotool prints it. */
  windowId(timeoutMs?: number): Promise<string>;
  /** Ends it (SIGTERM, then SIGKILL) if it still runs. */
  kill(): Promise<void>;
}

export interface LaunchOptions {
  env?: NodeJS.ProcessEnv;
  args?: string[];
  cwd?: string;
}

/** Polls `probe` until it gives a value other than undefined. */
export async function waitFor<T>(
  what: string,
  probe: () => Promise<T | undefined> | T | undefined,
  timeoutMs = 60_000,
  intervalMs = 100,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}

function exitOf(proc: ChildProcess): Promise<Exit> {
  return new Promise((resolve) => {
    if (proc.exitCode !== null || proc.signalCode !== null) {
      resolve({ code: proc.exitCode, signal: proc.signalCode });
      return;
    }
    proc.once('exit', (code, signal) => resolve({ code, signal }));
  });
}

async function endProcess(proc: ChildProcess, exit: Promise<Exit>): Promise<void> {
  if (proc.exitCode !== null || proc.signalCode !== null) return;
  proc.kill('SIGTERM');
  const ended = await Promise.race([
    exit.then(() => true),
    new Promise<boolean>((resolve) => setTimeout(() => resolve(false), 5_000)),
  ]);
  if (!ended) {
    proc.kill('SIGKILL');
    await exit;
  }
}

/**
 * The processes still running with `marker` in their environment: everything started on the
 * desktop carries its folders there, the web view's helper processes too, even once their parent
 * has gone and they belong to init.
 */
export function processesMarkedWith(marker: string): number[] {
  const found: number[] = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'latin1');
      if (stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z')) continue; // ended, not yet reaped
      if (readFileSync(`/proc/${name}/environ`, 'latin1').split('\0').includes(marker)) found.push(Number(name));
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return found;
}

function signal(pids: number[], name: NodeJS.Signals): void {
  for (const pid of pids) {
    try {
      process.kill(pid, name);
    } catch {
      // already gone
    }
  }
}

/** Waits for the processes marked with `marker` to end on their own, then ends the rest. */
async function endMarkedProcesses(marker: string): Promise<void> {
  const settle = async (timeoutMs: number) => {
    const deadline = Date.now() + timeoutMs;
    let left = processesMarkedWith(marker);
    while (left.length > 0 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      left = processesMarkedWith(marker);
    }
    return left;
  };
  let left = await settle(5_000);
  if (left.length === 0) return;
  signal(left, 'SIGTERM');
  left = await settle(2_000);
  if (left.length === 0) return;
  signal(left, 'SIGKILL');
  left = await settle(5_000);
  if (left.length > 0) throw new Error(`processes ${left.join(', ')} outlived the desktop`);
}

function readDisplayNumber(xvfb: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = '';
    const pipe = xvfb.stdio[3] as NodeJS.ReadableStream;
    pipe.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended with ${code} before naming a display`)));
  });
}

export async function startDesktop(screen = '1280x1024x24'): Promise<Desktop> {
  const root = mkdtempSync(join(tmpdir(), 'horalia-gui-'));
  const folders = {
    home: join(root, 'home'),
    data: join(root, 'data'),
    config: join(root, 'config'),
    cache: join(root, 'cache'),
    runtime: join(root, 'runtime'),
  };
  for (const folder of Object.values(folders)) mkdirSync(folder, { recursive: true, mode: 0o700 });

  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const xvfbExit = exitOf(xvfb);
  const display = `:${await readDisplayNumber(xvfb)}`;

  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    LANG: 'C.UTF-8',
    DISPLAY: display,
    HOME: folders.home,
    XDG_DATA_HOME: folders.data,
    XDG_CONFIG_HOME: folders.config,
    XDG_CACHE_HOME: folders.cache,
    XDG_RUNTIME_DIR: folders.runtime,
    // The fonts the tests may see (the set-up's run set alone, under CTest).
    ...(process.env.FONTCONFIG_FILE ? { FONTCONFIG_FILE: process.env.FONTCONFIG_FILE } : {}),
  };
  const x = async (command: string, args: string[]) =>
    (await run(command, args, { env, maxBuffer: 64 * 1024 * 1024 })).stdout;

  let openbox: ChildProcess | undefined;
  let openboxExit: Promise<Exit> | undefined;
  let openboxErr = '';
  const startOpenbox = () => {
    openboxErr = '';
    openbox = spawn('openbox', ['--sm-disable'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    openbox.stderr!.on('data', (chunk: Buffer) => (openboxErr += chunk.toString()));
    openboxExit = exitOf(openbox);
  };
  const launched = new Set<Launched>();
  const stop = async () => {
    for (const program of launched) await program.kill();
    if (openbox && openboxExit) await endProcess(openbox, openboxExit);
    await endProcess(xvfb, xvfbExit);
    // The web view's helper processes outlive the program briefly, still writing their caches.
    await endMarkedProcesses(`XDG_RUNTIME_DIR=${folders.runtime}`);
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  };

  try {
    // On a loaded machine openbox has been seen to end at once on a display that had just come
    // up; a second start then manages it. Its own words go into the error if it keeps failing.
    for (let attempt = 1; ; attempt++) {
      startOpenbox();
      const managed = await waitFor('openbox to manage the display', async () => {
        if (openbox!.exitCode !== null || openbox!.signalCode !== null) return false;
        try {
          const out = await x('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']);
          return /window id # 0x[0-9a-f]+/.test(out) ? true : undefined;
        } catch {
          return undefined;
        }
      });
      if (managed) break;
      const ended = openbox!.exitCode ?? openbox!.signalCode;
      if (attempt === 3) {
        throw new Error(`openbox ended (${ended}) before managing ${display}: ${openboxErr.trim() || 'no message'}`);
      }
      console.warn(`openbox ended (${ended}) before managing ${display}, starting it again: ${openboxErr.trim()}`);
    }
  } catch (error) {
    // A display that never came up leaves nothing running behind it.
    await stop();
    throw error;
  }

  return { display, env, root, folders, x, launched, stop };
}

/** Starts `bin` on the desktop (its env by default) and keeps its output. */
export function launch(desktop: Desktop, bin: string, options: LaunchOptions = {}): Launched {
  const proc = spawn(bin, options.args ?? [], {
    env: options.env ?? desktop.env,
    cwd: options.cwd ?? desktop.folders.home,
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  proc.stdout!.on('data', (chunk: Buffer) => (out += chunk.toString()));
  proc.stderr!.on('data', (chunk: Buffer) => (err += chunk.toString()));
  proc.stdin!.on('error', () => {}); // the program may end before reading everything
  const exit = exitOf(proc);
  const program: Launched = {
    proc,
    exit,
    stdout: () => out,
    stderr: () => err,
    windowId: (timeoutMs = 60_000) =>
      waitFor(
        `a window of ${bin}`,
        async () => {
          if (proc.exitCode !== null) {
            throw new Error(`${bin} ended with ${proc.exitCode}: ${err}`);
          }
          try {
            const ids = await desktop.x('xdotool', ['search', '--onlyvisible', '--pid', `${proc.pid}`]);
            return ids.trim().split('\n')[0] || undefined;
          } catch {
            return undefined; // none yet: xdotool exits with 1
          }
        },
        timeoutMs,
      ),
    kill: async () => {
      await endProcess(proc, exit);
      desktop.launched.delete(program);
    },
  };
  desktop.launched.add(program);
  return program;
}

/** The atoms in a window's _NET_WM_STATE, e.g. ["_NET_WM_STATE_ABOVE"]. */
export async function windowStates(desktop: Desktop, windowId: string): Promise<string[]> {
  const out = await desktop.x('xprop', ['-id', windowId, '-notype', '_NET_WM_STATE']);
  const list = out.split('=')[1] ?? '';
  return list
    .split(',')
    .map((atom) => atom.trim())
    .filter((atom) => atom.startsWith('_NET_WM_STATE_'));
}

/** A text property such as WM_NAME or _NET_WM_NAME, without its quotes. */
export async function textProperty(desktop: Desktop, windowId: string, name: string): Promise<string> {
  const out = await desktop.x('xprop', ['-id', windowId, '-notype', name]);
  const match = /= "(.*)"\s*$/.exec(out);
  if (!match) throw new Error(`no ${name} on ${windowId}: ${out}`);
  return match[1]!;
}

/** The client area of a window: absolute position and size in pixels. */
export async function geometry(
  desktop: Desktop,
  windowId: string,
): Promise<{ x: number; y: number; width: number; height: number }> {
  const out = await desktop.x('xwininfo', ['-id', windowId]);
  const read = (label: string) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(out)![1]);
  return {
    x: read('Absolute upper-left X'),
    y: read('Absolute upper-left Y'),
    width: read('Width'),
    height: read('Height'),
  };
}

/** The viewable windows straight under the root: every window, dialog or menu shown, the toolkit's or the manager's, is one. */
export async function shownTopLevels(desktop: Desktop): Promise<string[]> {
  const tree = await desktop.x('xwininfo', ['-root', '-children']);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((match) => match[1]!);
  const shown: string[] = [];
  for (const id of ids) {
    const info = await desktop.x('xwininfo', ['-id', id]).catch(() => '');
    if (/Map State: IsViewable/.test(info)) shown.push(id);
  }
  return shown;
}

/** Drags from the middle of one window to the middle of another with the X pointer. */
export async function dragBetween(desktop: Desktop, fromId: string, toId: string) {
  const from = await geometry(desktop, fromId);
  const to = await geometry(desktop, toId);
  const [startX, startY] = [from.x + 80, from.y + 80];
  const [endX, endY] = [to.x + to.width / 2, to.y + to.height / 2];
  await desktop.x('xdotool', ['mousemove', '--sync', `${startX}`, `${startY}`]);
  await desktop.x('xdotool', ['mousedown', '1']);
  // Small steps: the toolkit starts a drag only after the pointer has moved a little.
  for (let i = 1; i <= 12; i++) {
    const x = Math.round(startX + ((endX - startX) * i) / 12);
    const y = Math.round(startY + ((endY - startY) * i) / 12);
    await desktop.x('xdotool', ['mousemove', `${x}`, `${y}`, 'sleep', '0.05']);
  }
  await desktop.x('xdotool', ['mouseup', '1']);
}

/** The whole screen as raw RGB bytes. */
export async function screenshot(
  desktop: Desktop,
): Promise<{ width: number; height: number; pixel(x: number, y: number): [number, number, number] }> {
  const info = await desktop.x('xwininfo', ['-root']);
  const width = Number(/Width:\s+(\d+)/.exec(info)![1]);
  const height = Number(/Height:\s+(\d+)/.exec(info)![1]);
  const { stdout } = await new Promise<{ stdout: Buffer }>((resolve, reject) => {
    execFile(
      'import',
      ['-window', 'root', '-depth', '8', 'rgb:-'],
      { env: desktop.env, encoding: 'buffer', maxBuffer: 64 * 1024 * 1024 },
      (error, out) => (error ? reject(error) : resolve({ stdout: out })),
    );
  });
  if (stdout.length !== width * height * 3) throw new Error(`screenshot of ${stdout.length} bytes`);
  return {
    width,
    height,
    pixel: (x, y) => {
      const at = (y * width + x) * 3;
      return [stdout[at]!, stdout[at + 1]!, stdout[at + 2]!];
    },
  };
}

/** A path the CTest registration passes in (see tests/gui/CMakeLists.txt). */
export function requiredPath(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the desktop tests through CTest`);
  return value;
}
