// The desktop window for people who use assistive technology or settings of their own: what a
// screen reader hears over the accessibility bus, the desktop's animation setting, and zooming.

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startAccessibilityBus, type AccessibilityBus } from './support/accessibilityBus';
import { geometry, launch, screenshot, startDesktop, waitFor, type Desktop, type Launched } from './support/desktop';
import { TestHostSession } from './support/testHost';

const appBin = process.env.HORALIA_APP_BIN ?? '';
const testHostBin = process.env.HORALIA_TEST_HOST_BIN ?? '';
const RESET_AT = { x: 24, y: 24 };
const PIN_AT = { x: 700 - 24, y: 24 };

type Area = { x: number; y: number; width: number; height: number };

/** The window's client area as raw RGB rows, for comparing two moments. */
async function windowPixels(desktop: Desktop, area: Area): Promise<Buffer> {
  const shot = await screenshot(desktop);
  const bytes = Buffer.alloc(area.width * area.height * 3);
  for (let y = 0; y < area.height; y++) {
    for (let x = 0; x < area.width; x++) {
      bytes.set(shot.pixel(area.x + x, area.y + y), (y * area.width + x) * 3);
    }
  }
  return bytes;
}

/** Starts the program and waits for its page: the background in a corner and the pin drawn. */
async function startApp(desktop: Desktop, env: NodeJS.ProcessEnv): Promise<{ app: Launched; area: Area }> {
  const app = launch(desktop, appBin, { env });
  const area = await geometry(desktop, await app.windowId());
  await waitFor(
    'the screen to paint',
    async () => {
      const shot = await screenshot(desktop);
      if (shot.pixel(area.x + 2, area.y + area.height - 3).join() !== '8,9,13') return undefined;
      for (let dx = -8; dx <= 8; dx++) {
        const [r, g, b] = shot.pixel(area.x + PIN_AT.x + dx, area.y + PIN_AT.y);
        if (r > 100 && g > 100 && b > 100) return true;
      }
      return undefined;
    },
    90_000,
    500,
  );
  return { app, area };
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe.runIf(appBin)('announcements over the accessibility bus', () => {
  let desktop: Desktop;
  let bus: AccessibilityBus;
  let area: Area;

  const xdotool = (...args: string[]) => desktop.x('xdotool', args);
  const press = (...keys: string[]) => xdotool('key', '--delay', '60', ...keys);
  async function typeInFocused(text: string) {
    await press('ctrl+a', 'BackSpace');
    await xdotool('type', '--delay', '60', text);
  }
  async function resetAndFocusYear() {
    await xdotool('mousemove', `${area.x + RESET_AT.x}`, `${area.y + RESET_AT.y}`, 'click', '1');
    await press('Tab', 'Tab'); // the pin, then "Año"
  }

  beforeAll(async () => {
    desktop = await startDesktop();
    bus = await startAccessibilityBus(desktop);
    ({ area } = await startApp(desktop, { ...bus.env, TZ: 'America/New_York' }));
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  test('a screen reader finds the hidden title, the named forms and both result boxes', async () => {
    const wanted = [
      'heading: Horalia',
      'form: Fecha » Timestamp',
      'form: Timestamp » Fecha',
      'panel: Resultado en milisegundos',
      'panel: Resultado en fecha',
    ];
    // The bus and the listener read the whole tree first: beside a full test run that has taken
    // over a minute.
    await waitFor(
      'the page to be read',
      () => (wanted.every((name) => bus.named().includes(name)) ? true : undefined),
      150_000,
    );
  }, 180_000);

  test('a screen reader hears the converted timestamp, the copy and the converted date', async () => {
    await resetAndFocusYear();
    for (const [i, text] of ['2024', '3', '10', '3', '30', '0'].entries()) {
      await typeInFocused(text);
      if (i < 5) await press('Tab');
    }
    let heard = bus.announced().length;
    await press('Return');
    await bus.waitForAnnouncement('Timestamp: 1710055800000', heard);

    heard = bus.announced().length;
    await press('Tab', 'Tab', 'space'); // past "Convertir" to "Copiar"
    await bus.waitForAnnouncement('Copiado', heard);

    await resetAndFocusYear();
    await press('Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab'); // to the timestamp field
    await typeInFocused('1710055800000');
    heard = bus.announced().length;
    await press('Return');
    await bus.waitForAnnouncement('Fecha: 2024-03-10 03:30:00', heard);

    // The same result again is said again: each announcement is an alert of its own.
    heard = bus.announced().length;
    await press('Return');
    await bus.waitForAnnouncement('Fecha: 2024-03-10 03:30:00', heard);
  });
});

describe.runIf(testHostBin)("the desktop's settings as the web view's media features", () => {
  const QUERIES = ['(prefers-reduced-motion: reduce)', '(prefers-contrast: more)', '(forced-colors: active)'];

  // What the web view itself takes from GTK; the host adds nothing: forced colours have no GTK
  // counterpart.
  test.each([
    { settings: '', env: {}, matched: [] },
    { settings: 'gtk-enable-animations=false', env: {}, matched: ['(prefers-reduced-motion: reduce)'] },
    { settings: 'gtk-theme-name=HighContrast', env: {}, matched: ['(prefers-contrast: more)'] },
    { settings: 'gtk-theme-name=HighContrastInverse', env: {}, matched: ['(prefers-contrast: more)'] },
    { settings: '', env: { GTK_THEME: 'HighContrast' }, matched: ['(prefers-contrast: more)'] },
  ])('settings "$settings" $env match $matched', async ({ settings, env, matched }) => {
    const desktop = await startDesktop();
    try {
      const folder = join(desktop.folders.config, 'gtk-3.0');
      mkdirSync(folder, { recursive: true });
      writeFileSync(join(folder, 'settings.ini'), `[Settings]\n${settings}\n`);
      const { session } = await TestHostSession.start(desktop, testHostBin, env);
      const report = await session.step({ do: 'media', queries: QUERIES });
      expect(report.resolved).toBe(true);
      const value = report.value as Record<string, boolean>;
      expect(QUERIES.filter((query) => value[query])).toEqual(matched);
    } finally {
      await desktop.stop();
    }
  });
});

describe.runIf(appBin)("the desktop's animation setting and zooming", () => {
  let desktop: Desktop;

  beforeAll(async () => {
    desktop = await startDesktop();
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  /** Whether the window's pixels change within three seconds (the rims step once a second). */
  async function moves(area: Area): Promise<boolean> {
    const first = await windowPixels(desktop, area);
    await pause(3_000);
    return !first.equals(await windowPixels(desktop, area));
  }

  test('the rims turn by default', async () => {
    const { app, area } = await startApp(desktop, desktop.env);
    expect(await moves(area)).toBe(true);
    await app.kill();
  });

  test('with animations off in the GTK settings the rims stand still; Ctrl+plus, Ctrl+wheel and Ctrl+0 zoom', async () => {
    const settings = join(desktop.folders.config, 'gtk-3.0');
    mkdirSync(settings, { recursive: true });
    writeFileSync(join(settings, 'settings.ini'), '[Settings]\ngtk-enable-animations=false\n');
    const { app, area } = await startApp(desktop, desktop.env);
    expect(await moves(area)).toBe(false);

    const xdotool = (...args: string[]) => desktop.x('xdotool', args);
    const still = await windowPixels(desktop, area);
    const settled = async (what: string, differs: boolean) =>
      waitFor(what, async () => ((await windowPixels(desktop, area)).equals(still) !== differs ? true : undefined), 20_000, 250);

    await xdotool('mousemove', `${area.x + 350}`, `${area.y + 520}`);
    await xdotool('key', 'ctrl+plus');
    await settled('the page to paint larger', true);
    await xdotool('key', 'ctrl+0');
    await settled('the page to paint at 100% again', false);

    await xdotool('keydown', 'ctrl', 'click', '4', 'keyup', 'ctrl');
    await settled('the wheel to zoom the page', true);
    await xdotool('key', 'ctrl+0');
    await settled('the page to paint at 100% again', false);

    await xdotool('key', 'ctrl+minus');
    await settled('the page to paint smaller', true);
    await xdotool('key', 'ctrl+0');
    await settled('the page to paint at 100% again', false);
    await app.kill();
  });
});
