// Every frame of the product window from its map until the page's heading shows: the client area
// is the page's dark background from the first one, never the toolkit's light default. The frames
// are those the paint probe reads on each X Damage report; the floor, which keeps the toolkit's
// and the engine's defaults, shows that a light frame would be seen.

import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { requiredPath, startDesktop, type Desktop } from './support/desktop';

const appBin = requiredPath('HORALIA_APP_BIN');
const probeBin = requiredPath('HORALIA_PAINT_PROBE_BIN');
const floorBin = requiredPath('HORALIA_FLOOR_BIN');

interface Frame {
  ms: number;
  lightPerMille: number;
  pageBackgroundPerMille: number;
  heading: boolean;
}

// A frame with this much light (every channel at least 0xb0) is a light frame: the painted page
// itself has about 10 per mille, its text and field borders.
const lightFrameFrom = 100;

/** Starts `argv` under the probe and returns the frames it read from the map to the heading. */
async function framesOf(desktop: Desktop, scratch: string, name: string, argv: string[]): Promise<Frame[]> {
  const file = join(scratch, `${name}.frames`);
  const probe = spawn(probeBin, ['-t', '120000', '-f', file, '--', ...argv], {
    env: desktop.env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  probe.stderr!.on('data', (chunk: Buffer) => (errors += chunk.toString()));
  const ended = new Promise<number | null>((resolve) => probe.once('exit', (code) => resolve(code)));
  const line = await Promise.race([
    new Promise<string>((resolve) => createInterface({ input: probe.stdout! }).once('line', resolve)),
    ended.then((code) => {
      throw new Error(`the probe ended with ${code}: ${errors}`);
    }),
  ]);
  expect(line).toMatch(/^\d+ \d+(\.\d+)?$/);
  probe.kill('SIGTERM'); // it ends the program and waits for it
  expect(await ended).toBe(0);
  return readFileSync(file, 'utf8')
    .trim()
    .split('\n')
    .map((text) => {
      const [ms, light, background, heading] = text.split(' ').map(Number);
      return { ms: ms!, lightPerMille: light!, pageBackgroundPerMille: background!, heading: heading === 1 };
    });
}

describe('the frames from the window map to the heading', () => {
  let desktop: Desktop;
  let scratch: string;

  beforeAll(async () => {
    desktop = await startDesktop();
    scratch = mkdtempSync(join(tmpdir(), 'horalia-frames-'));
  });

  afterAll(async () => {
    await desktop?.stop();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  // Two starts: the first one also makes the profile, as on a first start after installation.
  test.each([1, 2])('start %i: the product window is never light, and dark from its first frame', async (start) => {
    const frames = await framesOf(desktop, scratch, `horalia-${start}`, [appBin]);
    expect(frames.at(-1)!.heading).toBe(true);
    expect(frames[0]!.pageBackgroundPerMille).toBeGreaterThanOrEqual(990);
    const light = frames.filter((frame) => frame.lightPerMille >= lightFrameFrom);
    expect(light).toEqual([]);
  });

  test('the recording sees a light frame where there is one: the floor with the defaults', async () => {
    const frames = await framesOf(desktop, scratch, 'floor', [floorBin]);
    expect(frames.at(-1)!.heading).toBe(true);
    expect(frames.some((frame) => frame.lightPerMille >= lightFrameFrom)).toBe(true);
  });
});
