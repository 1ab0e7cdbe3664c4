// The product executable on a real X display: the main window's settings, its icon and page,
// where its profile goes, and how the process ends.

import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  geometry,
  launch,
  requiredPath,
  screenshot,
  startDesktop,
  textProperty,
  waitFor,
  windowStates,
  type Desktop,
  type Launched,
} from './support/desktop';

const appBin = requiredPath('HORALIA_APP_BIN');
const iconFile = requiredPath('HORALIA_ICON_FILE');

describe('the main window', () => {
  let desktop: Desktop;
  let app: Launched;
  let windowId: string;
  let workingDir: string;

  beforeAll(async () => {
    desktop = await startDesktop();
    workingDir = mkdtempSync(join(tmpdir(), 'horalia-cwd-'));
    app = launch(desktop, appBin, { cwd: workingDir });
    windowId = await app.windowId();
  });

  afterAll(async () => {
    await desktop?.stop();
    if (workingDir) rmSync(workingDir, { recursive: true, force: true });
  });

  test('is titled "Horalia" and classed by the application identifier', async () => {
    expect(await textProperty(desktop, windowId, 'WM_NAME')).toBe('Horalia');
    expect(await textProperty(desktop, windowId, '_NET_WM_NAME')).toBe('Horalia');
    const wmClass = await desktop.x('xprop', ['-id', windowId, '-notype', 'WM_CLASS']);
    expect(wmClass).toContain('"com.velmora.timestamp", "com.velmora.timestamp"');
  });

  test('has a client area of 700 by 670 at scale 1', async () => {
    const area = await geometry(desktop, windowId);
    expect([area.width, area.height]).toEqual([700, 670]);
  });

  test('asks for a minimum of 400 by 600 and sets no maximum', async () => {
    const hints = await desktop.x('xprop', ['-id', windowId, '-notype', 'WM_NORMAL_HINTS']);
    expect(hints).toMatch(/minimum size: 400 by 600/);
    expect(hints).not.toMatch(/maximum size/);
  });

  test('is decorated, resizable in its actions and not on top', async () => {
    expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_ABOVE');
    const actions = await desktop.x('xprop', ['-id', windowId, '-notype', '_NET_WM_ALLOWED_ACTIONS']);
    for (const action of ['RESIZE', 'MAXIMIZE_HORZ', 'MAXIMIZE_VERT', 'MINIMIZE', 'CLOSE']) {
      expect(actions).toContain(`_NET_WM_ACTION_${action}`);
    }
    const frame = await desktop.x('xprop', ['-id', windowId, '-notype', '_NET_FRAME_EXTENTS']);
    const [left, right, top, bottom] = frame.split('=')[1]!.split(',').map(Number);
    expect(top).toBeGreaterThan(0); // the window manager draws a title bar
    expect(left! + right! + bottom!).toBeGreaterThanOrEqual(0);
  });

  test('shows the compiled-in 256 by 256 icon', async () => {
    const expected = (
      await new Promise<Buffer>((resolve, reject) =>
        execFile(
          'convert',
          [iconFile, '-depth', '8', 'rgba:-'],
          { encoding: 'buffer', maxBuffer: 8 * 1024 * 1024 },
          (error, out) => (error ? reject(error) : resolve(out)),
        ),
      )
    );
    expect(expected.length).toBe(256 * 256 * 4);

    // -len: xprop cuts long properties short by default.
    const out = await desktop.x('xprop', ['-id', windowId, '-len', '16777216', '-notype', '32c', '_NET_WM_ICON']);
    const numbers = out.split('=')[1]!.split(',').map((n) => Number(n.trim()));
    // The property lists icons as width, height, then width * height ARGB cardinals.
    const sizes: string[] = [];
    let icon: number[] | undefined;
    for (let at = 0; at + 2 <= numbers.length; ) {
      const [width, height] = [numbers[at]!, numbers[at + 1]!];
      sizes.push(`${width}x${height}`);
      if (width === 256 && height === 256) icon = numbers.slice(at + 2, at + 2 + 65536);
      at += 2 + width * height;
    }
    expect(sizes).toContain('256x256');
    let differing = 0;
    for (let i = 0; i < 65536; i++) {
      const [r, g, b, a] = expected.subarray(i * 4, i * 4 + 4);
      const argb = ((a! << 24) | (r! << 16) | (g! << 8) | b!) >>> 0;
      if (icon![i] !== argb) differing++;
    }
    expect(differing).toBe(0);
  });

  test("the page's background colour fills the client area", async () => {
    const area = await geometry(desktop, windowId);
    const background = [0x08, 0x09, 0x0d];
    // The page paints asynchronously: wait until its background is on screen.
    const shot = await waitFor('the page to paint', async () => {
      const taken = await screenshot(desktop);
      const corner = taken.pixel(area.x + 2, area.y + area.height - 3);
      return corner.join() === background.join() ? taken : undefined;
    });
    // Both bottom corners, 12 by 12 pixels each, are exactly the page's background...
    for (const left of [area.x, area.x + area.width - 12]) {
      for (let y = area.y + area.height - 12; y < area.y + area.height; y++) {
        for (let x = left; x < left + 12; x++) expect(shot.pixel(x, y)).toEqual(background);
      }
    }
    // ...and no pixel on the client area's edges is the toolkit's light window background or
    // the black of the bare screen: the web view covers the window to its edges.
    const edge: [number, number][] = [];
    for (let x = area.x; x < area.x + area.width; x += 7) {
      edge.push([x, area.y], [x, area.y + area.height - 1]);
    }
    for (let y = area.y; y < area.y + area.height; y += 7) {
      edge.push([area.x, y], [area.x + area.width - 1, y]);
    }
    for (const [x, y] of edge) {
      const [r, g, b] = shot.pixel(x, y);
      expect(Math.max(r, g, b), `pixel ${x},${y}`).toBeLessThan(0xc0);
      expect(r + g + b, `pixel ${x},${y}`).toBeGreaterThan(0);
    }
  });

  test('keeps its web profile under $XDG_DATA_HOME/com.velmora.timestamp and writes nothing to the working folder', async () => {
    expect(existsSync(join(desktop.folders.data, 'com.velmora.timestamp'))).toBe(true);
    expect(existsSync(join(desktop.folders.cache, 'com.velmora.timestamp'))).toBe(true);
    expect(readdirSync(workingDir)).toEqual([]);
  });

  test('closing through the window manager ends the process with status 0', async () => {
    await desktop.x('wmctrl', ['-i', '-c', windowId]);
    expect(await app.exit).toEqual({ code: 0, signal: null });
    expect(existsSync(join(desktop.folders.data, 'com.velmora.timestamp'))).toBe(true);
  });
});

describe('the command line', () => {
  let desktop: Desktop;

  beforeAll(async () => {
    desktop = await startDesktop();
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  test('arguments change nothing, and Alt+F4 ends the process with status 0', async () => {
    const app = launch(desktop, appBin, { args: ['--display=:99', '--help', '--version', '-x'] });
    const windowId = await app.windowId();
    expect(await textProperty(desktop, windowId, 'WM_NAME')).toBe('Horalia');
    const area = await geometry(desktop, windowId);
    expect([area.width, area.height]).toEqual([700, 670]);
    expect(app.stdout()).toBe('');

    await desktop.x('xdotool', ['windowactivate', '--sync', windowId]);
    await desktop.x('xdotool', ['key', 'alt+F4']);
    expect(await app.exit).toEqual({ code: 0, signal: null });
  });

  test('without a display the process reports one line on standard error and ends with 101', async () => {
    const env = { ...desktop.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    for (const args of [[], ['--display=' + desktop.display]]) {
      const child = spawn(appBin, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
      let out = '';
      let err = '';
      child.stdout.on('data', (chunk: Buffer) => (out += chunk.toString()));
      child.stderr.on('data', (chunk: Buffer) => (err += chunk.toString()));
      const code = await new Promise<number | null>((resolve) => child.on('close', resolve));
      expect(code).toBe(101);
      expect(out).toBe('');
      expect(err).toMatch(/^running Horalia failed: [^\n]+\n$/);
    }
  });
});
