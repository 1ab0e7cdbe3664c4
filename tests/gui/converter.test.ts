// The converter screen inside the real desktop host: typed with the X keyboard, clicked with
// the X pointer, read back from the CLIPBOARD selection and the window manager's state.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  geometry,
  launch,
  shownTopLevels,
  startDesktop,
  waitFor,
  windowStates,
  type Desktop,
  type Launched,
} from './support/desktop';
import { PIN_AT, screenDriver, type Area } from './support/screen';

type Driver = ReturnType<typeof screenDriver>;

const appBin = process.env.HORALIA_APP_BIN ?? '';

describe.runIf(appBin)('the converter screen in the desktop host', () => {
  let desktop: Desktop;
  let app: Launched;
  let windowId: string;
  let area: Area;
  let xdotool: Driver['xdotool'];
  let clickAt: Driver['clickAt'];
  let press: Driver['press'];
  let clipboard: Driver['clipboard'];
  let typeInFocused: Driver['typeInFocused'];
  let resetAndFocusYear: Driver['resetAndFocusYear'];

  beforeAll(async () => {
    desktop = await startDesktop();
    app = launch(desktop, appBin, { env: { ...desktop.env, TZ: 'America/New_York' } });
    windowId = await app.windowId();
    area = await geometry(desktop, windowId);
    const driver = screenDriver(desktop, area);
    ({ xdotool, clickAt, press, clipboard, typeInFocused, resetAndFocusYear } = driver);
    await driver.waitForScreen();
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  test('typed date fields, Enter and the copy button put the milliseconds on the clipboard', async () => {
    await resetAndFocusYear();
    // 02:30 is skipped in New York that day: the local time reads 03:30.
    const fields = ['2024', '3', '10', '2', '30', '0'];
    for (const [i, text] of fields.entries()) {
      await typeInFocused(text);
      if (i < fields.length - 1) await press('Tab');
    }
    await press('Return');
    await press('Tab', 'Tab', 'space'); // past "Convertir" to "Copiar"
    await waitFor('the timestamp on the clipboard', async () =>
      (await clipboard()) === '1710055800000' ? true : undefined,
    );
  });

  test('a typed timestamp, Enter and the copy button put the local date text on the clipboard', async () => {
    await resetAndFocusYear();
    await press('Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab'); // to the timestamp field
    await typeInFocused('1730615400000');
    await press('Return');
    await press('Tab', 'Tab', 'space');
    // The second 01:30 of that day, an hour after the first, reads the same.
    await waitFor('the date text on the clipboard', async () =>
      (await clipboard()) === '2024-11-03 01:30:00' ? true : undefined,
    );
  });

  test('the corner reset loads the current instant, milliseconds included', async () => {
    const before = Date.now();
    await resetAndFocusYear();
    await press('Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'space'); // Mes ... Convertir, Copiar
    const copied = await waitFor('a timestamp on the clipboard', async () => {
      const text = await clipboard();
      return /^\d+$/.test(text) && text !== '1710055800000' ? text : undefined;
    });
    const after = Date.now();
    expect(Number(copied)).toBeGreaterThanOrEqual(before);
    expect(Number(copied)).toBeLessThanOrEqual(after);
  });

  test('the pin button keeps the window above others and a second click lets it go', async () => {
    expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_ABOVE');
    await clickAt(PIN_AT);
    await waitFor('the window to be kept above', async () =>
      (await windowStates(desktop, windowId)).includes('_NET_WM_STATE_ABOVE') ? true : undefined,
    );
    await clickAt(PIN_AT);
    await waitFor('the window to be let go', async () =>
      (await windowStates(desktop, windowId)).includes('_NET_WM_STATE_ABOVE') ? undefined : true,
    );
  });

  test('a right click anywhere on the page opens no menu', async () => {
    // The same check sees the window manager's own menu on the title bar.
    const before = await shownTopLevels(desktop);
    await xdotool('mousemove', `${area.x + 100}`, `${area.y - 8}`, 'click', '3');
    const managerMenu = await waitFor('the title-bar menu', async () => {
      const now = await shownTopLevels(desktop);
      return now.some((id) => !before.includes(id)) ? true : undefined;
    }, 10_000);
    expect(managerMenu).toBe(true);
    await press('Escape');
    const settled = await waitFor('the title-bar menu to close', async () => {
      const now = await shownTopLevels(desktop);
      return now.every((id) => before.includes(id)) ? now : undefined;
    }, 10_000);

    await resetAndFocusYear();
    for (const at of [
      { x: 350, y: 150 }, // the date fields' row
      { x: 350, y: 230 }, // the first result
      { x: 350, y: 372 }, // the timestamp field's row
      { x: 350, y: 520 }, // empty page
      { x: 350, y: 630 }, // the footer
    ]) {
      await clickAt(at, '3');
    }
    await press('shift+F10', 'Menu'); // the keyboard's own ways to ask for one
    await new Promise((resolve) => setTimeout(resolve, 1500));
    expect((await shownTopLevels(desktop)).filter((id) => !settled.includes(id))).toEqual([]);
    await press('Escape');
  });
});
