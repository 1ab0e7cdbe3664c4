// Which pages the bridge serves: only those of the application's own origin. A page of another
// origin gets a refusal for every call; a development context serves the development address.

import { readFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import {
  launch,
  requiredPath,
  startDesktop,
  textProperty,
  waitFor,
  windowStates,
  type Desktop,
} from './support/desktop';
import { serveLoopback, type LoopbackServer } from './support/loopback';
import { TestHostSession } from './support/testHost';

const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');
const testPageDir = requiredPath('HORALIA_TEST_PAGE_DIR');

const contentTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
};

interface PageServer {
  server: LoopbackServer;
  origin: string;
  requests: string[];
  reports: unknown[];
}

/** Serves the test page's files over HTTP on the loopback interface and collects /report posts. */
async function servePages(): Promise<PageServer> {
  const requests: string[] = [];
  const reports: unknown[] = [];
  const server = await serveLoopback((request, response) => {
    const path = new URL(request.url ?? '/', 'http://x').pathname;
    requests.push(`${request.method} ${path}`);
    if (request.method === 'POST' && path === '/report') {
      let body = '';
      request.on('data', (chunk: Buffer) => (body += chunk.toString()));
      request.on('end', () => {
        reports.push(JSON.parse(body));
        response.end();
      });
      return;
    }
    const file = normalize(join(testPageDir, path === '/' ? 'index.html' : path));
    try {
      const bytes = readFileSync(file);
      response.setHeader('content-type', contentTypes[extname(file)] ?? 'application/octet-stream');
      response.end(bytes);
    } catch {
      response.statusCode = 404;
      response.end();
    }
  });
  return { server, origin: server.origin, requests, reports };
}

describe('pages of other origins', () => {
  let desktop: Desktop;
  let pages: PageServer;

  beforeEach(async () => {
    desktop = await startDesktop();
    pages = await servePages();
  });

  afterEach(async () => {
    await desktop?.stop();
    pages?.server.close();
  });

  test('a page of another origin has no bridge object and every call it makes is refused', async () => {
    const host = launch(desktop, testHostBin, {
      env: { ...desktop.env, HORALIA_TEST_START_ADDRESS: `${pages.origin}/foreign.html` },
    });
    const windowId = await host.windowId();
    const [report] = await waitFor('the foreign page to report', () =>
      pages.reports.length > 0 ? pages.reports : undefined,
    );
    const { hasHost, hasHandler, origin, results } = report as {
      hasHost: boolean;
      hasHandler: boolean;
      origin: string;
      results: { message: unknown; reply?: { resolved: boolean; value: unknown } }[];
    };
    expect({ hasHost, hasHandler, origin }).toEqual({
      hasHost: false,
      hasHandler: true,
      origin: pages.origin,
    });
    expect(results).toHaveLength(8);
    for (const result of results) {
      expect(result.reply, JSON.stringify(result.message)).toEqual({
        resolved: false,
        value: 'the host bridge serves only pages of horalia://localhost',
      });
    }
    // Nothing it asked for happened; and the test host's commands never ran.
    expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_ABOVE');
    expect(await textProperty(desktop, windowId, 'WM_NAME')).toBe('Horalia');
    expect(host.stdout()).toBe('');
  });

  test('a development context loads the development address, and its bridge serves that origin', async () => {
    const { session, ready, windowId } = await TestHostSession.start(desktop, testHostBin, {
      HORALIA_TEST_DEV_ADDRESS: `${pages.origin}/`,
    });
    expect(ready.value).toMatchObject({
      isDesktopHost: true,
      windowLabel: 'main',
      origin: pages.origin,
      href: `${pages.origin}/index.html`,
    });
    expect(pages.requests).toContain('GET /index.html');
    expect(await session.step({ do: 'setAlwaysOnTop', onTop: true })).toMatchObject({
      resolved: true,
      value: null,
    });
    await waitFor('_NET_WM_STATE_ABOVE', async () =>
      (await windowStates(desktop, windowId)).includes('_NET_WM_STATE_ABOVE') ? true : undefined,
    );
    // The asset scheme's origin is not the application's in this context.
    expect(await session.step({ do: 'navigate', url: 'horalia://localhost/index.html' })).toMatchObject({
      resolved: true,
    });
    expect((await session.step({ do: 'probe' })).value).toMatchObject({ origin: pages.origin });
  });
});
