// The web version as an installable app: dist-web/ served by a plain static server at the root of
// a site and opened in Debian's Chromium with an ordinary profile, as a person would install it.
import { existsSync, readdirSync, statSync } from 'node:fs';
import { cp, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, relative, resolve } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { build, type Plugin } from 'vite';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { launchChromiumWithProfile, serveDist, type ServedFolder } from './support';

const VIEWPORT = { width: 700, height: 670 };
const PAGE_BACKGROUND = '#08090d';

const temporary: string[] = [];
let firstBuild: string;
let secondBuild: string;
let site: string;
let served: ServedFolder;
let context: BrowserContext | undefined;

async function temporaryFolder(name: string): Promise<string> {
  const folder = await mkdtemp(join(tmpdir(), `horalia-${name}-`));
  temporary.push(folder);
  return folder;
}

/** Builds the web version into a new folder, with any extra build plugins. */
async function buildWebApp(name: string, plugins: Plugin[] = []): Promise<string> {
  const outDir = await temporaryFolder(name);
  await build({
    configFile: resolve('vite.web.config.ts'),
    logLevel: 'silent',
    build: { outDir, emptyOutDir: true },
    plugins,
  });
  return outDir;
}

/** The same app with one more statement in its script: a deploy that changes the code. */
const changedScript: Plugin = {
  name: 'changed-script',
  transform(code, id) {
    return id.endsWith('/page/src/web/main.tsx') ? `${code}\nconsole.info('second build');\n` : undefined;
  },
};

function filesBelow(root: string, dir = root): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? filesBelow(root, path) : [relative(root, path).split('\\').join('/')];
  });
}

/** The module script a built index.html boots from, e.g. "/assets/index-AbC.js". */
async function scriptOf(folder: string): Promise<string> {
  const html = await readFile(join(folder, 'index.html'), 'utf8');
  return /<script type="module" crossorigin src="([^"]+)"/.exec(html)![1]!;
}

/** Makes the site serve `folder`'s files from now on, as a deploy replaces a site's files. */
async function deploy(folder: string): Promise<void> {
  for (const name of readdirSync(site)) await rm(join(site, name), { recursive: true, force: true });
  await cp(folder, site, { recursive: true });
}

/** A fresh browser profile that visits the site once and waits until the app's worker controls the page. */
async function firstVisit(): Promise<Page> {
  context = await launchChromiumWithProfile(await temporaryFolder('profile'), {
    viewport: VIEWPORT,
    timezoneId: 'UTC',
  });
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(served.url);
  await page.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await workerActivated(page);
  return page;
}

/**
 * Waits until the page's active worker has finished activating. A worker takes the page while
 * its activation still runs, and that activation is where an old build's files leave the cache.
 */
async function workerActivated(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const worker = (await navigator.serviceWorker.ready).active!;
    if (worker.state === 'activated') return;
    await new Promise<void>((activated) => {
      worker.addEventListener('statechange', () => {
        if (worker.state === 'activated') activated();
      });
    });
  });
}

/** Every address the app's caches hold, without the revision parameter the worker adds. */
async function cachedPaths(page: Page): Promise<{ caches: string[]; paths: string[] }> {
  return page.evaluate(async () => {
    const names = await caches.keys();
    const paths: string[] = [];
    for (const name of names) {
      for (const request of await (await caches.open(name)).keys()) paths.push(new URL(request.url).pathname);
    }
    return { caches: names, paths: paths.sort() };
  });
}

async function typeInto(page: Page, name: string, text: string): Promise<void> {
  const input = page.getByRole('spinbutton', { name, exact: true });
  await input.fill('');
  await input.pressSequentially(text);
}

beforeAll(async () => {
  const given = process.env.HORALIA_DIST_WEB;
  if (given && !existsSync(join(given, 'index.html'))) throw new Error(`HORALIA_DIST_WEB has no index.html: ${given}`);
  firstBuild = given ?? (await buildWebApp('web-first'));
  secondBuild = await buildWebApp('web-second', [changedScript]);
  site = await temporaryFolder('site');
  await deploy(firstBuild);
  served = await serveDist(site);
});

afterEach(async () => {
  await context?.close();
  context = undefined;
});

afterAll(async () => {
  await served?.close();
  for (const folder of temporary) await rm(folder, { recursive: true, force: true });
});

describe('the installable web app', () => {
  it('links its manifest and a theme colour, which the browser reads with its three icons', async () => {
    const page = await firstVisit();
    expect(await page.locator('link[rel="manifest"]').getAttribute('href')).toBe('/manifest.webmanifest');
    expect(await page.locator('meta[name="theme-color"]').getAttribute('content')).toBe(PAGE_BACKGROUND);

    const cdp = await context!.newCDPSession(page);
    const { url, errors, data } = (await cdp.send('Page.getAppManifest')) as {
      url: string;
      errors: unknown[];
      data: string;
    };
    expect(url).toBe(`${served.url}manifest.webmanifest`);
    expect(errors).toEqual([]);
    const manifest = JSON.parse(data) as Record<string, unknown>;
    expect(manifest).toMatchObject({
      name: 'Horalia',
      short_name: 'Horalia',
      lang: 'es',
      start_url: '/',
      scope: '/',
      display: 'standalone',
      background_color: PAGE_BACKGROUND,
      theme_color: PAGE_BACKGROUND,
    });
    const icons = manifest.icons as { src: string; sizes: string; type: string; purpose: string }[];
    expect(icons.map(({ sizes, type, purpose }) => ({ sizes, type, purpose }))).toEqual([
      { sizes: '192x192', type: 'image/png', purpose: 'any' },
      { sizes: '512x512', type: 'image/png', purpose: 'any' },
      { sizes: '512x512', type: 'image/png', purpose: 'maskable' },
    ]);
    for (const icon of icons) {
      const shown = await page.evaluate(async (src) => {
        const response = await fetch(src, { cache: 'no-store' });
        const picture = await createImageBitmap(await response.blob());
        return { type: response.headers.get('content-type'), size: `${picture.width}x${picture.height}` };
      }, icon.src);
      expect(shown, icon.src).toEqual({ type: 'image/png', size: icon.sizes });
    }

    expect(await cdp.send('Page.getInstallabilityErrors')).toEqual({ installabilityErrors: [] });
  });

  it('describes itself with its social-preview text, for search results and shared links', async () => {
    const page = await firstVisit();
    const description = await page.locator('meta[name="description"]').getAttribute('content');
    expect(description).toBe('A simple timestamp converter. Date to milliseconds and vice versa.');
    expect(await page.locator('meta[property="og:description"]').getAttribute('content')).toBe(description);
    expect(await page.locator('meta[name="description"]').count()).toBe(1);
  });

  it('has a worker that is active, controls the page and holds every file of the build', async () => {
    const page = await firstVisit();
    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return {
        active: registration.active?.state,
        scope: registration.scope,
        controller: navigator.serviceWorker.controller?.scriptURL,
      };
    });
    expect(worker).toEqual({ active: 'activated', scope: served.url, controller: `${served.url}sw.js` });

    const files = filesBelow(firstBuild).filter((file) => file !== 'sw.js');
    expect(files).toEqual(expect.arrayContaining(['index.html', 'manifest.webmanifest', 'icons/icon-512.png']));
    const { caches: cacheNames, paths } = await cachedPaths(page);
    expect(cacheNames).toHaveLength(1);
    expect(paths).toEqual(files.map((file) => `/${file}`).sort());
  });

  it('shows the screen offline after the first visit, and both conversions work', async () => {
    const page = await firstVisit();
    await context!.setOffline(true);
    // The network is gone: what the worker does not hold cannot be fetched.
    expect(await page.evaluate(() => fetch('/index.html?uncached').then(() => 'fetched', () => 'failed'))).toBe('failed');

    await page.reload();
    await page.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
    for (const [name, text] of [['Año', '2024'], ['Mes', '3'], ['Día', '10'], ['Hora', '2'], ['Min', '30'], ['Seg', '0']]) {
      await typeInto(page, name!, text!);
    }
    await page.getByRole('spinbutton', { name: 'Seg' }).press('Enter');
    await typeInto(page, 'Timestamp', '1700000000000');
    await page.getByRole('spinbutton', { name: 'Timestamp' }).press('Enter');
    expect(await page.locator('.result-box').allTextContents()).toEqual(['1710037800000', '2023-11-14 22:13:20']);
  });

  it('takes a new build at the same address on the next visit and deletes what the old one cached', async () => {
    const [oldScript, newScript] = [await scriptOf(firstBuild), await scriptOf(secondBuild)];
    expect(newScript).not.toBe(oldScript);
    const page = await firstVisit();
    expect((await cachedPaths(page)).paths).toContain(oldScript);

    await deploy(secondBuild);
    await page.goto(served.url);
    // The visit starts on the old build from the cache; the new worker takes over and reloads it.
    await expect
      .poll(
        () =>
          page
            .evaluate(() => document.querySelector('script[type="module"]')?.getAttribute('src'))
            .catch(() => undefined), // between the two documents
        { timeout: 30_000 },
      )
      .toBe(newScript);
    await page.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
    await workerActivated(page);

    const { caches: cacheNames, paths } = await cachedPaths(page);
    expect(cacheNames).toHaveLength(1);
    expect(paths).toContain(newScript);
    expect(paths).not.toContain(oldScript);
    await context!.setOffline(true);
    const startPage = await page.evaluate(async () => (await fetch('/')).text());
    expect(startPage).toBe(await readFile(join(secondBuild, 'index.html'), 'utf8'));
  });
});
