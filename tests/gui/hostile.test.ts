// A hostile page of the application's own origin and frames it makes: deep payloads, text that
// is not Unicode, and frames other than the top one that reach for the host's message handler.

import { existsSync, readFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { spawn } from 'node:child_process';
import {
  dragBetween,
  geometry,
  launch,
  shownTopLevels,
  requiredPath,
  startDesktop,
  waitFor,
  windowStates,
  type Desktop,
} from './support/desktop';
import { screenDriver } from './support/screen';
import { serveLoopback, type LoopbackServer } from './support/loopback';
import { registerRecordingHandler } from './support/recorder';
import { TestHostSession, type Report } from './support/testHost';

const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');
const testPageDir = requiredPath('HORALIA_TEST_PAGE_DIR');
const dragSourceBin = requiredPath('HORALIA_DRAG_SOURCE_BIN');
const appBin = requiredPath('HORALIA_APP_BIN');

interface Reply {
  resolved: boolean;
  value: unknown;
}

interface FrameReport {
  origin: string;
  hasHost: boolean;
  hasHandler: boolean;
  parentHost: string;
  results: { message: unknown; reply?: string; error?: string }[];
}

/** The reply of a raw `post` step: one JSON value, whatever was sent. */
function replyOf(report: Report): Reply {
  expect(report.resolved, JSON.stringify(report)).toBe(true);
  return report.value as Reply;
}

function expectFrameRefused(report: Report, origin: string | RegExp) {
  expect(report.resolved, JSON.stringify(report)).toBe(true);
  const frame = report.value as FrameReport;
  expect(frame.origin).toMatch(origin);
  expect(frame).toMatchObject({ hasHost: false, hasHandler: true, parentHost: 'blocked' });
  expect(frame.results).toHaveLength(8);
  for (const result of frame.results) {
    expect(result.error, JSON.stringify(result.message)).toBeUndefined();
    expect(JSON.parse(result.reply!), JSON.stringify(result.message)).toEqual({
      resolved: false,
      value: 'the host bridge serves only the top frame of pages of horalia://localhost',
    });
  }
}

describe('a hostile page of the application', () => {
  let desktop: Desktop;
  let session: TestHostSession;
  let windowId: string;
  let opened: string;
  let server: LoopbackServer;

  beforeAll(async () => {
    desktop = await startDesktop();
    opened = registerRecordingHandler(desktop);
    // The window starts on another origin and goes on to the application: the page it loads
    // there may hold frames of that other origin.
    server = await serveLoopback((request, response) => {
      const path = new URL(request.url ?? '/', 'http://x').pathname;
      if (path === '/to-app.html') {
        response.setHeader('content-type', 'text/html; charset=utf-8');
        response.end('<!doctype html><script>location.replace("horalia://localhost/index.html")</script>');
        return;
      }
      const file = normalize(join(testPageDir, path));
      if (extname(file) !== '.html' || !existsSync(file)) {
        response.statusCode = 404;
        response.end();
        return;
      }
      response.setHeader('content-type', 'text/html; charset=utf-8');
      response.end(readFileSync(file));
    });
    ({ session, windowId } = await TestHostSession.start(desktop, testHostBin, {
      HORALIA_TEST_START_ADDRESS: `${server.origin}/to-app.html`,
    }));
  });

  afterAll(async () => {
    await desktop?.stop();
    server?.close();
  });

  test('the page is the application page, and its bridge answers', async () => {
    expect((await session.step({ do: 'probe' })).value).toMatchObject({
      isDesktopHost: true,
      href: 'horalia://localhost/index.html',
    });
  });

  test('an event whose payload nests 100,000 or 1,000,000 deep is answered and delivered whole', async () => {
    // The page module's own listener reads each event too.
    await session.step({ do: 'listen', event: 'deep' });
    for (const depth of [100_000, 1_000_000, 1000]) {
      const report = await session.step({ do: 'emitDeep', depth });
      expect(report.value, `depth ${depth}`).toEqual({
        reply: { resolved: true, value: null },
        delivered: 'whole',
      });
    }
    expect(session.program.proc.exitCode).toBeNull();
  });

  test('a lone surrogate where the host reads a name gets a refusal in JSON, and GLib hears nothing', async () => {
    const cases: [string, string][] = [
      ['{"kind":"\\udc00"}', 'the bridge offers no service \ufffd'],
      ['{"kind":"\\ud800x"}', 'is not JSON'],
      ['{"kind":"window","label":"\\udc00","operation":"title"}', 'there is no window labelled \ufffd'],
      ['{"kind":"window","label":"main","operation":"x\\udfff"}', 'the window operation x\ufffd'],
      ['{"kind":"app","operation":"\\udc00"}', 'the application operation \ufffd'],
      ['{"kind":"command","command":"echo\\udc00"}', "a command's name must be valid Unicode text"],
      ['{"kind":"event","operation":"emit","event":"\\udc00"}', "an event's name must be valid Unicode text"],
      ['{"kind":"event","operation":"emit","event":"e","payload":["\\udc00"]}', "an event's payload must hold"],
      ['{"kind":"open","address":"https://ab\\udc00"}', 'may not be opened'],
      ['{"kind":"open","address":"https://\\udc00ab"}', 'may not be opened'],
      ['{"kind":"open","address":"mailto:ab\\u0000x"}', 'may not be opened'],
    ];
    for (const [text, part] of cases) {
      const reply = replyOf(await session.step({ do: 'post', text }));
      expect(reply.resolved, text).toBe(false);
      expect(reply.value, text).toEqual(expect.stringContaining(part));
    }
    // The same text as real lone surrogates in the page's string, not escapes: the engine hands
    // the host UTF-8 of its own making, and the answer is one JSON value all the same.
    for (const [text, part] of [
      ['{"kind":"<dc00>"}', 'the bridge offers no service \ufffd'],
      ['{"kind":"event","operation":"emit","event":"<d800>"}', 'is not JSON'],
      ['{"kind":"event","operation":"emit","event":"x","payload":"<dfff>"}', "an event's payload must hold"],
      ['{"kind":"open","address":"https://ab<dc00>"}', 'may not be opened'],
      ['{"kind":"open","address":"https://ab"}<d800>', 'is not JSON'],
      // A NUL does not cut the message short, leaving a message the page did not send.
      ['{"kind":"app","operation":"name"}\u0000junk', 'is not JSON'],
    ]) {
      const reply = replyOf(await session.step({ do: 'post', text, units: true }));
      expect(reply.resolved, text).toBe(false);
      expect(reply.value, text).toEqual(expect.stringContaining(part!));
    }
    // The page's own module gives the refusal as the reason, not "an answer that is not JSON".
    const refused = await session.step({ do: 'emit', event: 'a\udc00b', payload: 1 });
    expect(refused).toMatchObject({
      resolved: false,
      value: "an event's name must be valid Unicode text",
    });
    // Nothing was opened; the window still answers; GLib was never handed the text.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    expect(existsSync(opened) ? readFileSync(opened, 'utf8') : '').toBe('');
    expect((await session.step({ do: 'app' })).value).toEqual({ name: 'horalia', version: '1.0.0' });
    expect(session.program.stderr()).not.toMatch(/CRITICAL|WARNING/);
  });

  test('sandboxed, srcdoc and cross-origin frames get no service; the top frame still does', async () => {
    expectFrameRefused(await session.step({ do: 'hostileFrame', how: 'srcdoc' }), /^null$/);
    // The engine names this one by its address's origin, yet keeps the page above out of its
    // reach (parentHost "blocked"): an opaque origin all the same.
    expectFrameRefused(await session.step({ do: 'hostileFrame', how: 'sandboxed' }), /^(null|horalia:\/\/localhost)$/);
    expectFrameRefused(
      await session.step({ do: 'hostileFrame', how: 'url', url: `${server.origin}/hostile_frame.html` }),
      server.origin,
    );
    // None of their calls ran: no report, no pin, nothing opened, no event.
    expect(session.reports.filter((report) => report.id === 'served-a-frame')).toEqual([]);
    expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_ABOVE');
    expect(existsSync(opened) ? readFileSync(opened, 'utf8') : '').toBe('');
    expect(session.events('from-a-frame')).toEqual([]);
    // The top frame is answered as before.
    expect(await session.step({ do: 'setAlwaysOnTop', onTop: true })).toMatchObject({ resolved: true });
    await waitFor('_NET_WM_STATE_ABOVE', async () =>
      (await windowStates(desktop, windowId)).includes('_NET_WM_STATE_ABOVE') ? true : undefined,
    );
    expect(await session.step({ do: 'invoke', command: 'echo', args: { ok: 1 } })).toMatchObject({
      resolved: true,
      value: { ok: 1 },
    });
  });

  test('built-ins the page replaces do not steer the bridge: a message cut short is refused, never answered', async () => {
    const cases: [string, string][] = [
      ['{"kind":"app","operation":"name"}<d800>', 'is not JSON'],
      ['{"kind":"app","operation":"version"}<dc00>{"kind":"open"}', 'is not JSON'],
      ['{"kind":"<dc00>"}', 'the bridge offers no service \ufffd'],
      ['{"kind":"open","address":"https://ab<dfff>"}', 'may not be opened'],
      ['{"kind":"event","operation":"emit","event":"x","payload":"a<de00>"}', "an event's payload must hold"],
    ];
    const report = await session.step({ do: 'hookedPosts', texts: [...cases.map(([text]) => text), '{"kind":"app","operation":"name"}'] });
    const replies = report.value as Reply[];
    for (const [i, [text, part]] of cases.entries()) {
      expect(replies[i]!.resolved, text).toBe(false);
      expect(replies[i]!.value, text).toEqual(expect.stringContaining(part));
    }
    // A whole message is answered under the same hooks.
    expect(replies[cases.length]).toEqual({ resolved: true, value: 'horalia' });
    expect(existsSync(opened) ? readFileSync(opened, 'utf8') : '').toBe('');
  });

  test('event payloads arrive as JSON.parse reads what the page wrote, negative zero included', async () => {
    for (const payload of [
      '-0',
      '[-0,-0.0,0.0,-0e5,-0E-2]',
      '{"a":-0,"b":[{"c":-0.0}]}',
      '1.0',
      '-1.5E-3',
      '12345678901234567890123',
      '0.1000000000000000055511151231257827',
      '1.7976931348623157e308',
      '5e-324',
      '9007199254740993',
    ]) {
      const outcome = (await session.step({ do: 'emitRaw', payload })).value as {
        reply: Reply;
        sent: string;
        arrived: string;
      };
      expect(outcome.reply, payload).toEqual({ resolved: true, value: null });
      expect(outcome.arrived, payload).toBe(outcome.sent);
    }
  });

  test('a drop of raw bytes or of a file on another host gives an event with local files only, and stderr stays empty', async () => {
    await session.step({ do: 'listen', event: 'file-drop' });
    const root = desktop.root;
    const before = session.events('file-drop').length;
    const source = launch(desktop, dragSourceBin, {
      args: [
        `--raw=file://${root}/raw-%FF.txt`, // a name that is not UTF-8, its byte sent as it is
        `--raw=file://${root}/escaped-%25FF.txt`, // the same byte as an escape
        '--raw=file://otherhost/etc/hostname',
        `--raw=file://localhost${root}/local.txt`,
        '--raw=# a comment line',
      ],
    });
    const sourceId = await source.windowId();
    await desktop.x('xdotool', ['windowmove', '--sync', sourceId, '0', '0']);
    await desktop.x('xdotool', ['windowmove', '--sync', windowId, '400', '100']);
    await dragBetween(desktop, sourceId, windowId);
    const drops = await session.waitForEvent('file-drop', before + 1);
    expect(drops[before]!.payload).toEqual({
      paths: [`${root}/raw-\ufffd.txt`, `${root}/escaped-\ufffd.txt`, `${root}/local.txt`],
    });
    await source.kill();
    expect(session.program.stderr()).toBe('');
  });

  test('a javascript: address in the top frame leaves the application page working, by every route', async () => {
    for (const how of ['href', 'assign', 'open', 'link', 'form', 'refresh']) {
      const readies = session.reports.filter((report) => report.id === 'ready').length;
      await session.step({ do: 'javascriptAddress', how, address: 'javascript:"<h1>replaced</h1>"' });
      // Either the address is refused and the page goes on, or the page starts afresh.
      await waitFor(
        `the page after the ${how} route`,
        () => (session.reports.filter((report) => report.id === 'ready').length > readies ? true : undefined),
        3000,
      ).catch(() => undefined);
      const shown = await session.step({ do: 'text' });
      expect(shown.value, how).toEqual({ state: 'driving', body: expect.not.stringContaining('replaced') });
      expect((await session.step({ do: 'probe' })).value, how).toMatchObject({
        isDesktopHost: true,
        href: 'horalia://localhost/index.html',
      });
    }
    expect(await session.step({ do: 'invoke', command: 'echo', args: { after: 1 } })).toMatchObject({
      resolved: true,
      value: { after: 1 },
    });
  });

  test.each([
    ['once, at 0 ms', 'setTimeout(() => window.stop(), 0)'],
    ['every 1 ms for 20 s', 'const t = setInterval(() => window.stop(), 1); setTimeout(() => clearInterval(t), 20000)'],
  ])('a replacing document that calls window.stop() %s does not keep the application page away', async (_, script) => {
    const readies = session.reports.filter((report) => report.id === 'ready').length;
    await session.step({
      do: 'javascriptAddress',
      how: 'href',
      address: `javascript:"<h1>replaced</h1><script>${script}</script>"`,
    });
    // Back while the replacing document would still be stopping loads.
    await waitFor(
      'the application page after window.stop()',
      () => (session.reports.filter((report) => report.id === 'ready').length > readies ? true : undefined),
      10_000,
    );
    expect((await session.step({ do: 'text' }, 5000)).value).toEqual({
      state: 'driving',
      body: expect.not.stringContaining('replaced'),
    });
    expect((await session.step({ do: 'probe' })).value).toMatchObject({
      isDesktopHost: true,
      href: 'horalia://localhost/index.html',
    });
  });
});

describe('dialogs, printing and the clipboard under a hostile page', () => {
  let desktop: Desktop;
  let session: TestHostSession;
  let windowId: string;
  const secret = 'a secret the user copied elsewhere';

  beforeAll(async () => {
    desktop = await startDesktop();
    ({ session, windowId } = await TestHostSession.start(desktop, testHostBin));
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  /** Makes another program own the clipboard, holding `text`. */
  async function ownClipboard(text: string) {
    const xclip = spawn('xclip', ['-i', '-selection', 'clipboard', '-loops', '100'], { env: desktop.env });
    xclip.stdin.end(text);
    await new Promise((resolve) => xclip.on('exit', resolve)); // it serves the selection from the background
    await waitFor('the clipboard to hold the text', async () =>
      (await desktop.x('xclip', ['-o', '-selection', 'clipboard']).catch(() => '')) === text ? true : undefined,
    );
  }

  function expectNothingRead(outcome: Record<string, unknown>) {
    expect(JSON.stringify(outcome)).not.toContain(secret);
    expect(outcome.pasted).toBe('');
    expect(outcome.execCommand).toBe(false);
    for (const route of ['readText', 'read']) expect(outcome[route], route).not.toHaveProperty('value');
  }

  test('page script reads nothing of the clipboard, with or without a click', async () => {
    await ownClipboard(secret);
    const shownBefore = await shownTopLevels(desktop);
    expectNothingRead((await session.step({ do: 'readClipboard' })).value as Record<string, unknown>);
    // A click on the page gives it the user's activation; the engine still hands out nothing.
    await session.step({ do: 'clickReadsClipboard' });
    const area = await geometry(desktop, windowId);
    await desktop.x('xdotool', ['mousemove', '--sync', `${area.x + 200}`, `${area.y + 300}`, 'click', '1']);
    expectNothingRead((await session.report('clicked-read')).value as Record<string, unknown>);
    expect(await shownTopLevels(desktop)).toEqual(shownBefore);
    expect(await desktop.x('xclip', ['-o', '-selection', 'clipboard'])).toBe(secret);
  });

  test('print, alert, confirm, prompt and pickers open no window, and the page goes on', async () => {
    const shownBefore = await shownTopLevels(desktop);
    expect((await session.step({ do: 'dialogs' })).value).toEqual({
      print: 'undefined',
      alert: 'undefined',
      confirm: false,
      prompt: null,
    });
    for (const type of ['file', 'color']) await session.step({ do: 'chooser', type });
    await new Promise((resolve) => setTimeout(resolve, 1500));
    expect(await shownTopLevels(desktop)).toEqual(shownBefore);
    expect(await session.step({ do: 'invoke', command: 'echo', args: { on: true } })).toMatchObject({
      resolved: true,
      value: { on: true },
    });
  });

  test('a close right after print() ends the host with status 0, and stderr stays empty', async () => {
    // The host may be gone before the page reports the step.
    void session.step({ do: 'print' }).catch(() => undefined);
    await desktop.x('wmctrl', ['-i', '-c', windowId]);
    expect(await session.program.exit).toEqual({ code: 0, signal: null });
    expect(session.program.stderr()).toBe('');
  });

  test('the copy button still fills the clipboard', async () => {
    await ownClipboard(secret);
    const app = launch(desktop, appBin);
    const appWindow = await app.windowId();
    const driver = screenDriver(desktop, await geometry(desktop, appWindow));
    await driver.waitForScreen();
    await driver.resetAndFocusYear();
    await driver.press('Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'space'); // Mes ... Convertir, Copiar
    await waitFor('the timestamp on the clipboard', async () => (/^\d+$/.test(await driver.clipboard()) ? true : undefined));
    await app.kill();
  });
});
