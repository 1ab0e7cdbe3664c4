// The host bridge end to end: a test page of the test host calls through the real page-side
// module, the real user script and message handler, into the real window.

import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  dragBetween,
  launch,
  requiredPath,
  startDesktop,
  textProperty,
  waitFor,
  windowStates,
  type Desktop,
} from './support/desktop';
import { serveLoopback, type LoopbackServer } from './support/loopback';
import { engineVariables, registerRecordingHandler } from './support/recorder';
import { TestHostSession, type Report } from './support/testHost';

const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');
const dragSourceBin = requiredPath('HORALIA_DRAG_SOURCE_BIN');

function expectRefusal(report: Report, part: string) {
  expect(report.resolved, JSON.stringify(report)).toBe(false);
  expect(report.reasonType).toBe('string');
  expect(report.value as string).toContain(part);
}

describe('the bridge in a page of the application', () => {
  let desktop: Desktop;
  let session: TestHostSession;
  let ready: Report;
  let windowId: string;
  let opened: string;
  let server: LoopbackServer;
  let serverRequests: string[];

  beforeAll(async () => {
    desktop = await startDesktop();
    opened = registerRecordingHandler(desktop);
    serverRequests = [];
    server = await serveLoopback((request, response) => {
      serverRequests.push(request.url ?? '');
      response.end('<!doctype html><title>elsewhere</title>');
    });
    ({ session, ready, windowId } = await TestHostSession.start(desktop, testHostBin));
  });

  afterAll(async () => {
    await desktop?.stop();
    server?.close();
  });

  test('the bridge object is there before the page runs: frozen, with the window labels only', () => {
    expect(ready.value).toMatchObject({
      isDesktopHost: true,
      frozen: true,
      keys: ['post', 'windowLabel', 'windowLabels'],
      windowLabel: 'main',
      windowLabels: ['main'],
      origin: 'horalia://localhost',
      href: 'horalia://localhost/index.html',
      // A secure context, so the page's clipboard writes are available.
      secure: true,
      clipboard: true,
      // The module script and stylesheet came from the asset scheme.
      background: 'rgb(42, 111, 59)',
    });
  });

  test('the web view offers no picture-in-picture windows, so a web build would show no pin of its own', () => {
    expect(ready.value).toMatchObject({ floatingWindows: false });
  });

  test('setAlwaysOnTop(true) then (false) sets and clears _NET_WM_STATE_ABOVE, answering no value', async () => {
    expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_ABOVE');
    for (const onTop of [true, false]) {
      const report = await session.step({ do: 'setAlwaysOnTop', onTop });
      expect(report).toMatchObject({ resolved: true, value: null });
      await waitFor(`_NET_WM_STATE_ABOVE ${onTop ? 'set' : 'cleared'}`, async () => {
        const above = (await windowStates(desktop, windowId)).includes('_NET_WM_STATE_ABOVE');
        return above === onTop ? true : undefined;
      });
    }
  });

  test('setAlwaysOnTop needs a boolean and a known window label', async () => {
    for (const message of [
      { kind: 'window', label: 'main', operation: 'setAlwaysOnTop', args: { onTop: 'yes' } },
      { kind: 'window', label: 'main', operation: 'setAlwaysOnTop' },
    ]) {
      const report = await session.step({ do: 'post', message });
      expect(report.value).toMatchObject({ resolved: false });
    }
    expectRefusal(await session.step({ do: 'setAlwaysOnTop', onTop: true, label: 'other' }), 'other');
    expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_ABOVE');
  });

  test('setting the title and every other window change is refused; the window stays as it was', async () => {
    const before = await desktop.x('xwininfo', ['-id', windowId]);
    for (const [operation, args] of [
      ['setTitle', { title: 'Taken over' }],
      ['setSize', { width: 300, height: 300 }],
      ['setPosition', { x: 0, y: 0 }],
      ['minimize', {}],
      ['maximize', {}],
      ['hide', {}],
      ['setDecorations', { decorations: false }],
      ['close', {}],
    ] as const) {
      const report = await session.step({
        do: 'post',
        message: { kind: 'window', label: 'main', operation, args },
      });
      expect(report.value, operation).toEqual({
        resolved: false,
        value: `the window operation ${operation} is not allowed`,
      });
    }
    expect(await textProperty(desktop, windowId, 'WM_NAME')).toBe('Horalia');
    expect(await textProperty(desktop, windowId, '_NET_WM_NAME')).toBe('Horalia');
    expect(await desktop.x('xwininfo', ['-id', windowId])).toBe(before);
    expect(await windowStates(desktop, windowId)).toEqual([]);
  });

  test('the read-only window queries answer the current values', async () => {
    const query = async (name: string) => {
      const report = await session.step({ do: 'query', name });
      expect(report.resolved, name).toBe(true);
      return report.value;
    };
    expect(await query('title')).toBe('Horalia');
    expect(await query('scaleFactor')).toBe(1);
    expect(await query('innerSize')).toEqual({ width: 700, height: 670 });
    const outer = (await query('outerSize')) as { width: number; height: number };
    expect(outer.height).toBeGreaterThan(670);
    expect(await query('isDecorated')).toBe(true);
    expect(await query('isResizable')).toBe(true);
    expect(await query('isVisible')).toBe(true);
    expect(await query('isMaximized')).toBe(false);
    expect(await query('isMinimized')).toBe(false);
    expect(await query('isFullscreen')).toBe(false);
    expect(typeof (await query('isFocused'))).toBe('boolean');
    expect(['light', 'dark']).toContain(await query('theme'));
    const monitors = (await query('availableMonitors')) as { size: unknown }[];
    expect(monitors).toHaveLength(1);
    expect(monitors[0]!.size).toEqual({ width: 1280, height: 1024 });
    expect(await query('currentMonitor')).toEqual(monitors[0]);
    const inner = (await query('innerPosition')) as { x: number; y: number };
    const geometry = await desktop.x('xwininfo', ['-id', windowId]);
    expect(geometry).toContain(`Absolute upper-left X:  ${inner.x}`);
    expect(geometry).toContain(`Absolute upper-left Y:  ${inner.y}`);
  });

  test("a rejected command's reason is the JSON string itself, and resolved values arrive as JSON", async () => {
    const missing = await session.step({ do: 'invoke', command: 'no_such_command', args: {} });
    expect(missing).toMatchObject({
      resolved: false,
      reasonType: 'string',
      value: 'command no_such_command not found',
    });
    const value = { text: 'ñ "quoted" </script>', list: [1, 2.5, null, true], nested: { a: {} } };
    const echo = await session.step({ do: 'invoke', command: 'echo', args: value });
    expect(echo).toMatchObject({ resolved: true, value });
  });

  test('malformed messages and services the host does not offer are refused, each with one answer', async () => {
    const cases: [string | object, string][] = [
      ['not json', 'is not JSON'],
      ['[1,2]', 'not a JSON object'],
      [{ kind: 'fs', operation: 'readFile', path: '/etc/passwd' }, 'offers no service fs'],
      [{ kind: 'shell', operation: 'execute', program: 'sh' }, 'offers no service shell'],
      [{ kind: 'dialog', operation: 'open' }, 'offers no service dialog'],
      [{ kind: 'clipboard', operation: 'read' }, 'offers no service clipboard'],
      [{ kind: 'app', operation: 'exit' }, 'not available'],
    ];
    for (const [message, part] of cases) {
      const step = typeof message === 'string' ? { do: 'post', text: message } : { do: 'post', message };
      const report = await session.step(step);
      expect(report.resolved).toBe(true);
      expect(report.value).toMatchObject({ resolved: false });
      expect((report.value as { value: string }).value).toContain(part);
    }
  });

  test("the application's name and version", async () => {
    expect(await session.step({ do: 'app' })).toMatchObject({
      resolved: true,
      value: { name: 'horalia', version: '1.0.0' },
    });
  });

  test('events the page emits come back to the pages of the application', async () => {
    await session.step({ do: 'listen', event: 'greeting' });
    const payload = { text: 'hola', n: 3 };
    expect(await session.step({ do: 'emit', event: 'greeting', payload })).toMatchObject({
      resolved: true,
      value: null,
    });
    const [event] = await session.waitForEvent('greeting');
    expect(event!.payload).toEqual(payload);
  });

  test('the asset scheme serves only what the table holds', async () => {
    // (Its content types show in the ready probe: the stylesheet applied, the module ran.)
    expect(await session.step({ do: 'fetch', url: '/driver.css' })).toMatchObject({
      value: { status: 200 },
    });
    const missing = await session.step({ do: 'fetch', url: '/nothing-here.js' });
    expect(missing.value).toHaveProperty('failed');
  });

  test('the web view never leaves the application: navigations, frames and new windows elsewhere go nowhere', async () => {
    await session.step({ do: 'navigate', url: `${server.origin}/navigated` });
    await session.step({ do: 'openWindow', url: `${server.origin}/opened` });
    await session.step({ do: 'navigate', url: 'file:///etc/hostname' });
    await session.step({ do: 'frame', url: `${server.origin}/framed` });
    // Still the same page, still answering.
    for (let i = 0; i < 5; i++) {
      const probe = await session.step({ do: 'probe' });
      expect(probe.value).toMatchObject({ href: 'horalia://localhost/index.html' });
    }
    expect(serverRequests).toEqual([]);
    const windows = await desktop.x('xdotool', ['search', '--onlyvisible', '--pid', `${session.program.proc.pid}`]);
    expect(windows.trim().split('\n')).toHaveLength(1);
  });

  test('open hands exactly the addresses the link pattern accepts to the default handler', async () => {
    const refused = ['https://a', 'tel:1', 'https://.ab', 'ftp://ab', 'file:///C:/x', 'HTTPS://ab', 'mailto:a', ''];
    const accepted = ['https://ab', 'tel:12', 'mailto:ab', 'https://ñb', 'http://ab/x?y=1&z=2;echo hi'];
    for (const address of refused) {
      expectRefusal(await session.step({ do: 'open', address }), 'may not be opened');
    }
    for (const address of accepted) {
      expect(await session.step({ do: 'open', address }), address).toMatchObject({
        resolved: true,
        value: null,
      });
    }
    // The handler runs on its own; refusals were answered before any of it started.
    const lines = await waitFor('the handler to record every accepted address', () => {
      if (!existsSync(opened)) return undefined;
      const recorded = readFileSync(opened, 'utf8').split('\n').filter(Boolean);
      return recorded.length >= accepted.length ? recorded : undefined;
    });
    expect([...lines].sort()).toEqual([...accepted].sort());
    // It runs with the user's environment, not the variables the host set for its web engine.
    const user = new Set(
      engineVariables.map((name) => (name in desktop.env ? `${name}=${desktop.env[name]}` : `${name} unset`)),
    );
    const seen = new Set(readFileSync(`${opened}.env`, 'utf8').split('\n').filter(Boolean));
    expect(seen).toEqual(user);
  });

  test('files dropped on the window reach the page as a file-drop event, and the page stays', async () => {
    await session.step({ do: 'listen', event: 'file-drop' });
    const files = [join(desktop.root, 'dropped one.txt'), join(desktop.root, 'ñ.txt')];
    for (const file of files) writeFileSync(file, 'x');
    const source = launch(desktop, dragSourceBin, { args: files });
    const sourceId = await source.windowId();
    await desktop.x('xdotool', ['windowmove', '--sync', sourceId, '0', '0']);
    await desktop.x('xdotool', ['windowmove', '--sync', windowId, '400', '100']);
    await dragBetween(desktop, sourceId, windowId);
    const [drop] = await session.waitForEvent('file-drop');
    expect(drop!.payload).toEqual({ paths: files });
    expect((await session.step({ do: 'probe' })).value).toMatchObject({
      href: 'horalia://localhost/index.html',
    });
    await source.kill();
  });
});
