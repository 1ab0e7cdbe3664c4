// The pin of the web version in a headed Chromium on a real display: the converter moves into a
// picture-in-picture window that the window manager keeps above the others, and back. Clicked,
// typed and closed with the X pointer and keyboard; what the pages show is read through the browser.

import { existsSync } from 'node:fs';
import { join } from 'node:path';
import type { BrowserContext, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { CHROMIUM_ARGS, launchChromiumWithProfile, serveDist, type ServedFolder } from '../browser/support';
import { geometry, startDesktop, waitFor, windowStates, type Desktop } from './support/desktop';

const distWeb = process.env.HORALIA_DIST_WEB ?? '';

interface Point {
  x: number;
  y: number;
}

describe.runIf(distWeb)('the pin of the web version in Chromium', () => {
  let desktop: Desktop;
  let served: ServedFolder;
  let context: BrowserContext;
  let tab: Page;
  let tabWindow: string;

  const xdotool = (...args: string[]) => desktop.x('xdotool', args);

  async function chromiumWindows(): Promise<string[]> {
    try {
      const found = await xdotool('search', '--onlyvisible', '--class', 'chromium');
      return found.trim().split('\n').filter(Boolean);
    } catch {
      return []; // xdotool exits with 1 when there is none
    }
  }

  async function clipboard(): Promise<string> {
    try {
      return await desktop.x('xclip', ['-o', '-selection', 'clipboard']);
    } catch {
      return '';
    }
  }

  /** Where `page`'s viewport starts on the screen, read from a pointer move into its window. */
  async function viewportOrigin(page: Page, windowId: string): Promise<Point> {
    const moved = page.evaluate(
      () =>
        new Promise<Point>((resolve) => {
          const read = (event: MouseEvent) => resolve({ x: event.screenX - event.clientX, y: event.screenY - event.clientY });
          addEventListener('mousemove', read, { once: true });
        }),
    );
    const area = await geometry(desktop, windowId);
    const centre = { x: area.x + Math.round(area.width / 2), y: area.y + Math.round(area.height / 2) };
    for (let step = 0; ; step++) {
      await xdotool('mousemove', `${centre.x + (step % 2)}`, `${centre.y}`);
      const origin = await Promise.race([moved, new Promise<undefined>((resolve) => setTimeout(resolve, 500))]);
      if (origin) return origin;
      if (step > 20) throw new Error(`no pointer move reached window ${windowId}`);
    }
  }

  /** Clicks the middle of `target`, an element of `page`, with the X pointer. */
  async function click(page: Page, windowId: string, target: Locator): Promise<void> {
    const origin = await viewportOrigin(page, windowId);
    const box = (await target.boundingBox())!;
    const x = Math.round(origin.x + box.x + box.width / 2);
    const y = Math.round(origin.y + box.y + box.height / 2);
    await xdotool('mousemove', `${x}`, `${y}`, 'click', '1');
  }

  /** Clicks the tab's pin and waits for the floating window: its X window and its page. */
  async function floatTheConverter(): Promise<{ id: string; page: Page }> {
    const before = await chromiumWindows();
    const opened = context.waitForEvent('page');
    await click(tab, tabWindow, tab.getByRole('button', { name: 'Fijar ventana' }));
    const page = await opened;
    const id = await waitFor('the floating window', async () =>
      (await chromiumWindows()).find((window) => !before.includes(window)),
    );
    await page.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
    return { id, page };
  }

  async function converterIsBackInTheTab(floatingId: string): Promise<void> {
    await waitFor('the floating window to go', async () =>
      (await chromiumWindows()).includes(floatingId) ? undefined : true,
    );
    await tab.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
  }

  beforeAll(async () => {
    if (!existsSync(join(distWeb, 'index.html'))) throw new Error(`no web build in ${distWeb} (npm run build:web)`);
    // Big enough that the browser gives the floating window all it asks for.
    desktop = await startDesktop('1920x1200x24');
    served = await serveDist(distWeb);
    context = await launchChromiumWithProfile(join(desktop.root, 'chromium-profile'), {
      headless: false,
      env: { ...desktop.env, TZ: 'UTC' },
      args: CHROMIUM_ARGS.filter((arg) => arg !== '--headless'),
      // Without the automation bar, which would take the floating window's height.
      ignoreDefaultArgs: ['--enable-automation'],
      viewport: null,
      timezoneId: 'UTC',
      permissions: ['clipboard-read', 'clipboard-write'],
    });
    tab = context.pages()[0] ?? (await context.newPage());
    await tab.goto(served.url);
    await tab.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
    tabWindow = await waitFor('the browser window', async () => (await chromiumWindows())[0]);
  });

  afterAll(async () => {
    await context?.close();
    await served?.close();
    await desktop?.stop();
  });

  test('the pin floats the converter above other windows; typed there, Enter converts; closing brings it back', async () => {
    const pin = tab.getByRole('button', { name: 'Fijar ventana' });
    expect(await pin.getAttribute('aria-pressed')).toBe('false');
    const floating = await floatTheConverter();

    expect(await windowStates(desktop, floating.id)).toContain('_NET_WM_STATE_ABOVE');
    expect(await windowStates(desktop, tabWindow)).not.toContain('_NET_WM_STATE_ABOVE');
    expect(await tab.locator('.screen').count()).toBe(0);
    const shown = await floating.page.evaluate(() => ({
      viewport: `${innerWidth}x${innerHeight}`,
      pressed: document.querySelector('.pin-button')?.getAttribute('aria-pressed'),
      background: getComputedStyle(document.body).backgroundColor,
      resultBorder: getComputedStyle(document.querySelector('.result-box')!).borderTopStyle,
      headingWeight: getComputedStyle(document.querySelector('h2')!).fontWeight,
    }));
    expect(shown).toEqual({
      viewport: '700x670',
      pressed: 'true',
      background: 'rgb(8, 9, 13)',
      resultBorder: 'dotted',
      headingWeight: '800',
    });

    await click(floating.page, floating.id, floating.page.getByRole('spinbutton', { name: 'Timestamp' }));
    await xdotool('type', '--delay', '60', '1700000000000');
    await xdotool('key', 'Return');
    await waitFor('the date in the floating window', async () =>
      (await floating.page.locator('.result-box').nth(1).textContent()) === '2023-11-14 22:13:20' ? true : undefined,
    );
    await click(floating.page, floating.id, floating.page.getByRole('button', { name: 'Copiar' }).nth(1));
    await waitFor('the date on the clipboard', async () =>
      (await clipboard()) === '2023-11-14 22:13:20' ? true : undefined,
    );

    await xdotool('windowactivate', '--sync', floating.id);
    await xdotool('key', '--clearmodifiers', 'alt+F4');
    await converterIsBackInTheTab(floating.id);
    expect(await tab.getByRole('spinbutton', { name: 'Timestamp' }).inputValue()).toBe('1700000000000');
    expect(await tab.locator('.result-box').nth(1).textContent()).toBe('2023-11-14 22:13:20');
    expect(await pin.getAttribute('aria-pressed')).toBe('false');
  });

  test('clicking the pin in the floating window brings the converter back', async () => {
    const floating = await floatTheConverter();
    await click(floating.page, floating.id, floating.page.getByRole('button', { name: 'Fijar ventana' }));
    await converterIsBackInTheTab(floating.id);
    expect(await tab.getByRole('button', { name: 'Fijar ventana' }).getAttribute('aria-pressed')).toBe('false');
  });
});
