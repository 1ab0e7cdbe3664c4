// The start page as the web version ships it: dist/ served by a plain static server and loaded in
// headless Chromium.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, afterEach, describe, expect, it } from 'vitest';
import { launchChromium, pixelAt as pixelOfScreenshot, serveDist, type ServedFolder } from './support';

const DIST = resolve(process.env.HORALIA_DIST ?? 'dist');
const ICON_ICO = resolve('icons/icon.ico');

function filesBelow(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? filesBelow(path) : ['/' + relative(DIST, path).split('\\').join('/')];
  });
}

let served: ServedFolder;
let browser: Browser;
let context: BrowserContext;
let page: Page;
let pageErrors: string[];
let requested: string[];

beforeAll(async () => {
  if (!existsSync(join(DIST, 'index.html'))) throw new Error(`no built page in ${DIST} (run the page build first)`);
  served = await serveDist(DIST);
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await served?.close();
});

beforeEach(async () => {
  context = await browser.newContext({ viewport: { width: 700, height: 670 } });
  page = await context.newPage();
  pageErrors = [];
  requested = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') pageErrors.push(message.text());
  });
  page.on('request', (request) => requested.push(new URL(request.url()).pathname));
  await page.goto(served.url, { waitUntil: 'load' });
});

afterEach(async () => {
  await context?.close();
});

// The colour of one viewport pixel, read back from a screenshot.
async function pixelAt(x: number, y: number): Promise<[number, number, number]> {
  return pixelOfScreenshot(page, await page.screenshot(), x, y);
}

describe('the document', () => {
  it('has the language, character set, viewport and title', async () => {
    expect(await page.title()).toBe('Horalia');
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('en');
    expect(await page.evaluate(() => document.characterSet)).toBe('UTF-8');
    expect(await page.locator('meta[name="viewport"]').getAttribute('content')).toBe(
      'width=device-width, initial-scale=1.0',
    );
  });

  it('carries the social-preview entries in order, both addresses on the product site', async () => {
    const entries = await page.evaluate(() =>
      [...document.head.querySelectorAll('meta[property^="og:"]')].map((meta) => [
        meta.getAttribute('property'),
        meta.getAttribute('content'),
      ]),
    );
    expect(entries).toEqual([
      ['og:image', 'https://horalia.app/ogimage.webp'],
      ['og:title', 'Horalia'],
      ['og:description', 'A simple timestamp converter. Date to milliseconds and vice versa.'],
      ['og:url', 'https://horalia.app/'],
      ['og:type', 'website'],
      ['og:site_name', 'Horalia'],
      ['og:locale', 'es_CO'],
    ]);
    const [, image] = entries[0]!;
    const [, url] = entries[3]!;
    expect(image).toBe(new URL('/ogimage.webp', url!).href);
  });

  it('lists the head in document order, script before stylesheet, both anonymous cross-origin', async () => {
    const head = await page.evaluate(() =>
      [...document.head.children].map((element) => {
        const attribute = (name: string) => element.getAttribute(name) ?? '';
        switch (element.tagName) {
          case 'META':
            return `meta ${attribute('charset') || attribute('name') || attribute('property')}`;
          case 'TITLE':
            return 'title';
          case 'LINK':
            return `link ${attribute('rel')} ${attribute('type')} ${attribute('href')} ${(element as HTMLLinkElement).crossOrigin ?? '-'}`;
          case 'SCRIPT':
            return `script ${attribute('type')} ${attribute('src')} ${(element as HTMLScriptElement).crossOrigin ?? '-'}`;
          default:
            return element.tagName.toLowerCase();
        }
      }),
    );
    const files = filesBelow(DIST);
    const script = files.find((file) => /^\/assets\/index-[\w-]+\.js$/.test(file));
    const stylesheet = files.find((file) => /^\/assets\/index-[\w-]+\.css$/.test(file));
    expect(head).toEqual([
      'meta UTF-8',
      'meta viewport',
      'title',
      'meta og:image',
      'meta og:title',
      'meta og:description',
      'meta og:url',
      'meta og:type',
      'meta og:site_name',
      'meta og:locale',
      'link icon image/x-icon /favicon.ico -',
      `script module ${script} anonymous`,
      `link stylesheet  ${stylesheet} anonymous`,
    ]);
  });

  it('links the application icon as the page icon', async () => {
    const icon = await page.evaluate(async () => {
      const response = await fetch('/favicon.ico');
      return { status: response.status, bytes: [...new Uint8Array(await response.arrayBuffer())] };
    });
    expect(icon.status).toBe(200);
    expect(Buffer.from(icon.bytes).equals(readFileSync(ICON_ICO))).toBe(true);
  });

  it('holds, in its source, the glow layer, the empty root and the context-menu guard in the body', async () => {
    const body = await page.evaluate(async () => {
      const source = await (await fetch('/index.html')).text();
      const parsed = new DOMParser().parseFromString(source, 'text/html');
      return [...parsed.body.children].map((element) => ({
        tag: element.tagName.toLowerCase(),
        id: element.id,
        children: element.childElementCount,
        text: element.textContent?.trim() ?? '',
        src: element.getAttribute('src'),
      }));
    });
    expect(body.map(({ tag, id }) => `${tag}#${id}`)).toEqual(['div#', 'div#root', 'script#']);
    expect(body[1]).toMatchObject({ children: 0, text: '' });
    expect(body[2]!.src).toBeNull();
    expect(body[2]!.text).toContain('contextmenu');
  });

  it('loads without errors and asks only for files of dist', async () => {
    await page.waitForLoadState('networkidle');
    expect(pageErrors).toEqual([]);
    const files = new Set(filesBelow(DIST));
    for (const path of requested) expect(files.has(path === '/' ? '/index.html' : path), path).toBe(true);
  });

  it('paints the body on the page background', async () => {
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(8, 9, 13)');
  });

  it('is not the installable app: no manifest, no theme colour, no service worker, no floating pin', async () => {
    await page.waitForLoadState('networkidle');
    expect(await page.locator('link[rel="manifest"], meta[name="theme-color"]').count()).toBe(0);
    expect(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length)).toBe(0);
    // The desktop host loads these same files, so nothing in them can register a worker or float.
    const script = await page.locator('script[type="module"]').getAttribute('src');
    const code = readFileSync(join(DIST, script!), 'utf8');
    for (const name of ['serviceWorker', 'documentPictureInPicture']) expect(code).not.toContain(name);
  });
});

describe('the context menu', () => {
  // A listener added after load, on the window, sees each contextmenu event after the page's own.
  async function watchContextMenus() {
    await page.evaluate(() => {
      const seen: { target: string; prevented: boolean }[] = [];
      (window as unknown as { seenMenus: typeof seen }).seenMenus = seen;
      window.addEventListener('contextmenu', (event) => {
        const target = event.target as Element;
        seen.push({ target: target.id || target.tagName.toLowerCase(), prevented: event.defaultPrevented });
      });
      for (const [id, html] of [
        ['probe-field', '<input id="probe-field" type="number" value="42" style="position:fixed;left:40px;top:40px;width:120px;height:30px">'],
        ['probe-text', '<div id="probe-text" style="position:fixed;left:40px;top:120px;user-select:text">1749997800000</div>'],
      ] as const) {
        if (!document.getElementById(id)) document.body.insertAdjacentHTML('beforeend', html);
      }
    });
  }
  const seenMenus = () =>
    page.evaluate(() => (window as unknown as { seenMenus: { target: string; prevented: boolean }[] }).seenMenus);

  it.each([
    ['an empty spot', 350, 600, 'html'],
    ['a numeric field', 80, 55, 'probe-field'],
    ['a line of text', 60, 128, 'probe-text'],
  ])('a right click on %s is cancelled', async (_name, x, y, target) => {
    await watchContextMenus();
    await page.mouse.click(x, y, { button: 'right' });
    const seen = await seenMenus();
    expect(seen).toHaveLength(1);
    expect(seen[0]!.prevented).toBe(true);
    if (target !== 'html') expect(seen[0]!.target).toBe(target);
  });

  it.each(['Shift+F10', 'ContextMenu'])('the key %s in a focused field is cancelled', async (key) => {
    await watchContextMenus();
    await page.focus('#probe-field');
    await page.keyboard.press(key);
    const seen = await seenMenus();
    expect(seen).toEqual([{ target: 'probe-field', prevented: true }]);
  });

  it('a cancelable contextmenu event dispatched anywhere has its default prevented', async () => {
    const prevented = await page.evaluate(() =>
      [document.body, document.getElementById('root')!, document.documentElement].map(
        (target) => !target.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
      ),
    );
    expect(prevented).toEqual([true, true, true]);
  });
});

describe('the glow layer', () => {
  const glow = () => page.locator('body > div:first-child');

  it.each([
    [700, 670],
    [400, 600],
    [1280, 720],
  ])('is absolutely placed at stacking order -20 and fills the %ix%i viewport', async (width, height) => {
    await page.setViewportSize({ width, height });
    const layer = await glow().evaluate((element) => {
      const style = getComputedStyle(element);
      const box = element.getBoundingClientRect();
      return {
        position: style.position,
        zIndex: style.zIndex,
        box: [box.left, box.top, box.width, box.height],
        viewport: [window.innerWidth, window.innerHeight],
        background: style.backgroundImage,
      };
    });
    expect(layer.position).toBe('absolute');
    expect(layer.zIndex).toBe('-20');
    expect(layer.box).toEqual([0, 0, ...layer.viewport]);
    expect(layer.viewport).toEqual([width, height]);
    expect(layer.background).toBe(
      'radial-gradient(90% 90% at 50% -5%, rgb(75, 82, 135), rgb(8, 9, 13))',
    );
  });

  it('lets clicks through to what lies above it', async () => {
    await page.evaluate(() => {
      const button = document.createElement('button');
      button.id = 'probe-button';
      button.textContent = 'probe';
      button.style.cssText = 'display: block; width: 200px; height: 60px; margin: 100px';
      button.addEventListener('click', () => button.setAttribute('data-clicked', 'yes'));
      document.getElementById('root')!.prepend(button);
    });
    const box = (await page.locator('#probe-button').boundingBox())!;
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    const hits = await page.evaluate(
      ({ x, y }) => {
        const layer = document.body.firstElementChild;
        const hit = (px: number, py: number) => {
          const element = document.elementFromPoint(px, py);
          return element === layer ? 'glow' : (element?.id || element?.tagName.toLowerCase());
        };
        return [hit(x, y), hit(5, window.innerHeight - 5), hit(window.innerWidth / 2, 2)];
      },
      { x, y },
    );
    expect(hits[0]).toBe('probe-button');
    expect(hits.slice(1)).not.toContain('glow');
    await page.mouse.click(x, y);
    expect(await page.locator('#probe-button').getAttribute('data-clicked')).toBe('yes');
  });

  it('is painted behind the content, brightest just above the top centre', async () => {
    await page.evaluate(() => {
      document.getElementById('root')!.style.display = 'none';
      document.body.insertAdjacentHTML(
        'beforeend',
        '<div id="probe-box" style="width: 100px; height: 100px; margin-top: 20px; background: #ffffff"></div>',
      );
    });
    const [width, height] = [700, 670];
    expect(await pixelAt(50, 70)).toEqual([255, 255, 255]);
    const top = await pixelAt(width / 2, 1);
    const corner = await pixelAt(width - 2, height - 2);
    // Close to the glow colour at the top centre, close to the page background in the far corner.
    for (const [channel, glowValue] of [75, 82, 135].entries()) expect(Math.abs(top[channel]! - glowValue)).toBeLessThan(12);
    for (const [channel, backgroundValue] of [8, 9, 13].entries())
      expect(Math.abs(corner[channel]! - backgroundValue)).toBeLessThan(6);
    const side = await pixelAt(2, 1);
    expect(side[2]).toBeLessThan(top[2]);
  });
});
