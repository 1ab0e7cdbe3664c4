// A hostile page of the application's own origin and frames it makes: deep payloads, text that
// is not Unicode, and frames other than the top one that reach for the host's message handler.

import { existsSync, readFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { requiredPath, startDesktop, waitFor, windowStates, type Desktop } from './support/desktop';
import { serveLoopback, type LoopbackServer } from './support/loopback';
import { registerRecordingHandler } from './support/recorder';
import { TestHostSession, type Report } from './support/testHost';

const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');
const testPageDir = requiredPath('HORALIA_TEST_PAGE_DIR');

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
});
