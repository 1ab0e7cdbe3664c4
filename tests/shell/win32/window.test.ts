// The Win32 window and the bridge code under Wine on Xvfb with openbox, around the stand-in
// engine: what a person sees of the window and what the page's calls get.

import { execFile } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { extname, join } from 'node:path';
import vm from 'node:vm';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { geometry, requiredPath, startDesktop, textProperty, waitFor, windowStates, type Desktop } from '../../gui/support/desktop';
import { runDocumentScript, StandIn, type Page } from './support/standIn';
import { startWine, windowTitled, type Wine } from './support/wine';

const origin = 'horalia://localhost';
const startPage = `${origin}/index.html`;

let desktop: Desktop;
let wine: Wine;
let standIn: StandIn;
let windowId: string;
let page: Page;
let created: Record<string, unknown>;

beforeAll(async () => {
  desktop = await startDesktop();
  wine = await startWine(desktop);
  standIn = new StandIn(wine.start(requiredPath('HORALIA_STAND_IN_HOST_EXE')));
  created = await standIn.next('created');
  windowId = await windowTitled(desktop, 'Horalia', standIn.program);
  page = runDocumentScript(standIn, created.script as string, startPage);
});

afterAll(async () => {
  await desktop?.stop();
});

describe('the window', () => {
  it('opens a 700 by 670 client at 96 DPI, titled Horalia, focused and not on top', async () => {
    await waitFor('the client size', async () => {
      const { width, height } = await geometry(desktop, windowId);
      return width === 700 && height === 670 ? true : undefined;
    });
    expect(await textProperty(desktop, windowId, '_NET_WM_NAME')).toBe('Horalia');
    expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_ABOVE');
    const active = await waitFor('the window to take the focus', async () => {
      const id = (await desktop.x('xdotool', ['getactivewindow'])).trim();
      return id === windowId ? id : undefined;
    });
    expect(active).toBe(windowId);
    // The view fills the client area.
    expect(standIn.events()).toContainEqual({ event: 'bounds', width: 700, height: 670 });
  });

  it('starts the view at the start page with its data folder, background and scheme', async () => {
    expect(created.dataFolder).toMatch(/^C:\\users\\[^\\]+\\AppData\\Local\\com\.velmora\.timestamp$/i);
    expect(created).toMatchObject({ scheme: 'horalia', origin, background: '#08090d', transparent: false, userAgent: null });
    expect(await standIn.next('navigate')).toMatchObject({ address: startPage });
  });

  it('shows the default window icon', async () => {
    // -len: xprop cuts long properties short by default.
    const out = await desktop.x('xprop', ['-id', windowId, '-len', '16777216', '-notype', '32c', '_NET_WM_ICON']);
    const numbers = (out.split('=')[1] ?? '').split(',').map((n) => Number(n.trim()));
    // The property lists icons as width, height, then width * height ARGB cardinals.
    const images = new Map<number, number[]>();
    for (let at = 0; at + 2 <= numbers.length; ) {
      const [width, height] = [numbers[at]!, numbers[at + 1]!];
      if (width === height) images.set(width, numbers.slice(at + 2, at + 2 + width * height));
      at += 2 + width * height;
    }
    expect([...images.keys()]).toContain(256);
    const expected = await iconPixels();
    let differing = 0;
    images.get(256)!.forEach((argb, i) => {
      const [r, g, b, a] = expected.subarray(i * 4, i * 4 + 4);
      if (argb !== ((a! << 24) | (r! << 16) | (g! << 8) | b!) >>> 0) differing += 1;
    });
    expect(differing).toBe(0);
  });

  it('cannot be shrunk below a 400 by 600 client', async () => {
    // Wine gives the X window whatever size it is asked and keeps the Win32 window within the
    // limits it reads from WM_GETMINMAXINFO; what the window allows shows in its own client area,
    // as the page and the view get it.
    const innerSize = async () => (await page.call({ kind: 'window', label: 'main', operation: 'innerSize' })).value;
    const cases: Array<[[number, number], { width: number; height: number }]> = [
      [[200, 200], { width: 400, height: 600 }],
      [[300, 800], { width: 400, height: 800 }],
      [[800, 500], { width: 800, height: 600 }],
      [[700, 670], { width: 700, height: 670 }],
    ];
    for (const [[width, height], client] of cases) {
      await desktop.x('xdotool', ['windowsize', windowId, `${width}`, `${height}`]);
      await waitFor(`a ${client.width} by ${client.height} client after asking for ${width} by ${height}`, async () =>
        JSON.stringify(await innerSize()) === JSON.stringify(client) ? true : undefined,
      );
      await standIn.next('bounds', (e) => e.width === client.width && e.height === client.height);
    }
  });

  it('hides the view while minimised, shows it again when restored, and tells it of moves', async () => {
    const after = (from: number, event: string) =>
      waitFor(`the stand-in to record ${event}`, () => standIn.events().slice(from).find((e) => e.event === event));
    let from = standIn.events().length;
    await desktop.x('xdotool', ['windowminimize', windowId]);
    expect(await after(from, 'visible')).toEqual({ event: 'visible', visible: false });
    from = standIn.events().length;
    await desktop.x('xdotool', ['windowactivate', windowId]);
    expect(await after(from, 'visible')).toEqual({ event: 'visible', visible: true });
    await standIn.next('bounds', (e) => e.width === 700 && e.height === 670);
    from = standIn.events().length;
    await desktop.x('xdotool', ['windowmove', windowId, '60', '40']);
    await after(from, 'moved');
  });
});

describe('zoom', () => {
  const vk = { plus: 0xbb, add: 0x6b, minus: 0xbd, subtract: 0x6d, zero: 0x30, numpad0: 0x60, p: 0x50 };

  /** The zoom levels the window set in answer to `instruction`. */
  async function zoomsFor(instruction: Record<string, unknown>, recorded: string) {
    const from = standIn.events().length;
    standIn.send(instruction);
    const answer = await standIn.next(recorded);
    const zooms = standIn
      .events()
      .slice(from)
      .filter((e) => e.event === 'zoom')
      .map((e) => e.factor as number);
    return { answer, zooms };
  }

  it('steps through the levels with Ctrl+plus, Ctrl+minus and Ctrl+0, and takes no other key', async () => {
    const cases: Array<[string, Record<string, unknown>, number | null]> = [
      ['Ctrl+plus', { key: vk.plus, control: true }, 1.1],
      ['Ctrl+plus on the keypad', { key: vk.add, control: true }, 1.25],
      ['Ctrl+minus', { key: vk.minus, control: true }, 1.1],
      ['Ctrl+minus on the keypad', { key: vk.subtract, control: true }, 1.0],
      ['Ctrl+minus again', { key: vk.minus, control: true }, 0.9],
      ['Ctrl+0', { key: vk.zero, control: true }, 1.0],
      ['Ctrl+plus once more', { key: vk.plus, control: true }, 1.1],
      ['Ctrl+0 on the keypad', { key: vk.numpad0, control: true }, 1.0],
      ['plus without Ctrl', { key: vk.plus }, null],
      ['AltGr+0, which types a character', { key: vk.zero, control: true, alt: true }, null],
      ['Ctrl+P', { key: vk.p, control: true }, null],
    ];
    for (const [name, key, level] of cases) {
      const { answer, zooms } = await zoomsFor({ op: 'key', ...key }, 'key');
      expect(answer.handled, name).toBe(level !== null);
      expect(zooms, name).toEqual(level === null ? [] : [level]);
    }
  });

  it("lands the engine's own zoom (Ctrl+wheel) on the next level in the direction it went", async () => {
    // From 1, where Ctrl+0 left it.
    const cases: Array<[number, number[]]> = [
      [1.1, []],
      [1.0, []],
      [0.9, []],
      [0.75, []],
      [2 / 3, [0.67]],
      [0.5, []],
      [1 / 3, [0.5]],
      [2.5, []],
      [3.0, []],
      [4.0, [3.0]],
      [1.0, []],
      [1.05, [1.1]],
      [0.95, [1.0]],
    ];
    for (const [factor, zooms] of cases) {
      const before = standIn.events().length;
      standIn.send({ op: 'engine-zoom', factor });
      // Any answer: the stand-in has run the instruction before it.
      await standIn.postRaw('x', startPage);
      const set = standIn
        .events()
        .slice(before)
        .filter((e) => e.event === 'zoom')
        .map((e) => e.factor as number);
      expect(set, `${factor}`).toEqual(zooms);
    }
  });
});

describe('the bridge', () => {
  it('is placed with the window label and labels, and leaves nothing else in the page', () => {
    expect(page.host?.windowLabel).toBe('main');
    expect(page.host?.windowLabels).toEqual(['main']);
    expect(page.globals()).toEqual(['__HORALIA_HOST__']);
  });

  it('keeps the window on top and lets it go with setAlwaysOnTop', async () => {
    for (const onTop of [true, false]) {
      const answer = await page.call({ kind: 'window', label: 'main', operation: 'setAlwaysOnTop', args: { onTop } });
      expect(answer).toEqual({ resolved: true, value: null });
      await waitFor(`_NET_WM_STATE_ABOVE ${onTop ? 'set' : 'cleared'}`, async () =>
        (await windowStates(desktop, windowId)).includes('_NET_WM_STATE_ABOVE') === onTop ? true : undefined,
      );
    }
  });

  it('refuses setTitle and the title stays', async () => {
    const answer = await page.call({ kind: 'window', label: 'main', operation: 'setTitle', args: { title: 'Other' } });
    expect(answer.resolved).toBe(false);
    expect(answer.value).toMatch(/setTitle/);
    expect(await textProperty(desktop, windowId, '_NET_WM_NAME')).toBe('Horalia');
  });

  it('answers the window queries from the window and the commands through the command table', async () => {
    expect(await page.call({ kind: 'window', label: 'main', operation: 'innerSize' })).toEqual({
      resolved: true,
      value: { width: 700, height: 670 },
    });
    expect(await page.call({ kind: 'window', label: 'main', operation: 'title' })).toEqual({ resolved: true, value: 'Horalia' });
    expect(await page.call({ kind: 'window', label: 'main', operation: 'scaleFactor' })).toEqual({ resolved: true, value: 1 });
    // The system's app mode, as the title bar follows it.
    const personalize = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize';
    for (const [light, theme] of [['0', 'dark'], ['1', 'light']] as const) {
      await wine.reg(['add', personalize, '/v', 'AppsUseLightTheme', '/t', 'REG_DWORD', '/d', light, '/f']);
      expect(await page.call({ kind: 'window', label: 'main', operation: 'theme' }), light).toEqual({ resolved: true, value: theme });
    }
    expect(await page.call({ kind: 'command', command: 'convert_timestamp_to_date', argsJson: '{"timestamp":1700000000000}' })).toEqual({
      resolved: true,
      value: '2023-11-14 22:13:20',
    });
  });

  it('refuses other senders: frames, other origins and messages without the window key', async () => {
    // The page's side puts the window's key (32 hex digits) right after the call number.
    const framed = /^\d+ ([0-9a-f]{32})/.exec(page.posted[0] ?? '');
    expect(framed).not.toBeNull();
    const key = framed![1]!;
    expect(created.script as string).toContain(key);
    const message = JSON.stringify({ kind: 'window', label: 'main', operation: 'setAlwaysOnTop', args: { onTop: true } });
    const senders = [
      { why: 'a frame of the app', text: `1 ${key}${message}`, source: startPage, top: false, number: null },
      { why: 'another origin', text: `2 ${key}${message}`, source: 'https://example.com/', top: true, number: 2 },
      { why: 'a look-alike host', text: `3 ${key}${message}`, source: 'horalia://localhost.example/', top: true, number: 3 },
      { why: 'no key', text: `4 ${message}`, source: startPage, top: true, number: 4 },
      { why: 'no call number', text: `${key}${message}`, source: startPage, top: true, number: null },
    ];
    for (const sender of senders) {
      const answer = await standIn.postRaw(sender.text, sender.source, sender.top);
      expect(answer.reply, sender.why).toBe(sender.number);
      expect(JSON.parse(answer.text).resolved, sender.why).toBe(false);
    }
    expect(await windowStates(desktop, windowId)).not.toContain('_NET_WM_STATE_ABOVE');
  });

  it('opens only the addresses the link check accepts, through the link opener', async () => {
    const cases: Array<[string, boolean]> = [
      ['https://ab', true],
      ['tel:12', true],
      ['mailto:ab', true],
      ['https://ñb', true],
      ['https://a', false],
      ['tel:1', false],
      ['https://.ab', false],
      ['ftp://ab', false],
      ['file:///C:/x', false],
      ['HTTPS://ab', false],
    ];
    for (const [address, opened] of cases) {
      const answer = await page.call({ kind: 'open', address });
      expect(answer.resolved, address).toBe(opened);
    }
    const openedAddresses = standIn.events().filter((e) => e.event === 'open').map((e) => e.address);
    expect(openedAddresses).toEqual(cases.filter(([, opened]) => opened).map(([address]) => address));
  });

  it('hands host events and dropped files to the page', async () => {
    expect(await page.call({ kind: 'event', operation: 'emit', event: 'ping', payload: { n: 1 } })).toEqual({ resolved: true, value: null });
    page.deliver((await standIn.next('posted')).json as string);
    // A file dropped on the view starts a navigation to it, which the window turns into an event.
    standIn.send({ op: 'navigate', address: 'file:///C:/users/x/notes.txt', top: true });
    expect(await standIn.next('navigation')).toMatchObject({ allowed: false });
    page.deliver((await standIn.next('posted')).json as string);
    // Files dropped on the page come with the channel's drop notice, all of them; a notice
    // without the window's key, or from a frame, reports nothing.
    const key = /^\d+ ([0-9a-f]{32})/.exec(page.posted[0] ?? '')![1]!;
    const files = ['C:\\users\\x\\a.txt', 'C:\\users\\x\\b c.png'];
    const before = standIn.events().length;
    standIn.send({ op: 'post', text: `drop ${'0'.repeat(32)}`, source: startPage, files });
    await standIn.next('reply');
    standIn.send({ op: 'post', text: `drop ${key}`, source: startPage, files, top: false });
    await standIn.next('reply');
    standIn.send({ op: 'post', text: `drop ${key}`, source: startPage, files });
    await standIn.next('reply');
    expect(standIn.events().slice(before).filter((e) => e.event === 'posted')).toHaveLength(1);
    page.deliver((await standIn.next('posted')).json as string);
    expect(page.hostEvents.map((detail) => JSON.parse(detail))).toEqual([
      { event: 'ping', payload: { n: 1 } },
      { event: 'file-drop', payload: { paths: ['C:\\users\\x\\notes.txt'] } },
      { event: 'file-drop', payload: { paths: files } },
    ]);
  });
});

describe('a hostile page', () => {
  // The window's key, as the page's side of the bridge puts it after the call number.
  const windowKey = () => /^\d+ ([0-9a-f]{32})/.exec(page.posted[0] ?? '')![1]!;
  let number = 9000;

  /** Posts `text` as the top document at the start page would; the answer and the navigations it caused. */
  async function post(text: string, top = true) {
    const before = standIn.events().length;
    number += 1;
    const answer = await standIn.postRaw(`${number} ${text}`, startPage, top);
    // The window navigates, if at all, before it answers.
    const navigated = standIn
      .events()
      .slice(before)
      .filter((e) => e.event === 'navigate')
      .map((e) => e.address);
    // Taken here, so that the tests after these wait for their own.
    for (let i = 0; i < navigated.length; i += 1) await standIn.next('navigate');
    return { reply: answer.reply, answer: JSON.parse(answer.text) as { resolved: boolean; value: unknown }, navigated, number };
  }
  const notice = (top = true) => post(`${windowKey()}installed`, top);

  it('replaced without a navigation (a javascript: address) is followed by the start page; after one, nothing', async () => {
    // Whatever the tests before left: once a notice has been answered, the window awaits none.
    if ((await notice()).navigated.length > 0) expect((await notice()).navigated).toEqual([]);
    const cases: Array<[string, Record<string, unknown> | null, boolean]> = [
      ['no navigation before it', null, true],
      ['a top-frame navigation the window let through', { op: 'navigate', address: `${origin}/`, top: true }, false],
      ['a top-frame navigation the window refused', { op: 'navigate', address: 'https://example.com/', top: true }, true],
      ['a javascript: address in the top frame', { op: 'navigate', address: 'javascript:"<p>x</p>"', top: true }, true],
      ["a frame's navigation", { op: 'navigate', address: `${origin}/index.html`, top: false }, true],
    ];
    for (const [before, instruction, reloads] of cases) {
      if (instruction) {
        standIn.send(instruction);
        await standIn.next('navigation');
      }
      const first = await notice();
      expect(first.reply, before).toBe(first.number);
      expect(first.answer, before).toEqual({ resolved: true, value: null });
      expect(first.navigated, before).toEqual(reloads ? [startPage] : []);
      // The start page's own document, after the window's navigation, is the expected one.
      if (reloads) expect((await notice()).navigated, `${before}, then the start page`).toEqual([]);
    }
  });

  it('cannot make the window navigate with a notice from a frame or without the key', async () => {
    const senders: Array<[string, () => Promise<Awaited<ReturnType<typeof post>>>]> = [
      ['a frame', () => notice(false)],
      ['no key', () => post('installed')],
      ['another key', () => post(`${'0'.repeat(32)}installed`)],
      ['the key and more', () => post(`${windowKey()}installed `)],
    ];
    for (const [sender, send] of senders) {
      const { answer, navigated } = await send();
      expect(answer.resolved, sender).toBe(false);
      expect(navigated, sender).toEqual([]);
    }
  });

  it('whose document stops the way back (window.stop()) gets the start page again until it has come', async () => {
    if ((await notice()).navigated.length > 0) expect((await notice()).navigated).toEqual([]);
    // A document with no navigation before it: the window loads the start page.
    expect((await notice()).navigated).toEqual([startPage]);
    // That document stops the load, twice; each time the window loads the start page again.
    for (const time of ['once', 'twice']) {
      standIn.send({ op: 'completed', succeeded: false });
      expect(await standIn.next('navigate'), time).toMatchObject({ address: startPage });
    }
    standIn.send({ op: 'completed', succeeded: true });
    // The start page's document announces its bridge: nothing more.
    expect((await notice()).navigated).toEqual([]);
    // With the page there, a load that does not complete leaves it be.
    const before = standIn.events().length;
    standIn.send({ op: 'completed', succeeded: false });
    await post('installed');
    expect(standIn.events().slice(before).filter((e) => e.event === 'navigate')).toEqual([]);
  });

  it('has dropped files taken from it and posted to the host, all of them, whatever its own handlers', () => {
    const context = vm.createContext({});
    const posted: Array<[unknown, unknown]> = [];
    const listeners: Record<string, (event: unknown) => void> = {};
    const global = vm.runInContext('globalThis', context) as Record<string, unknown>;
    global.window = global;
    global.top = global;
    global.addEventListener = (type: string, listener: (event: unknown) => void) => (listeners[type] = listener);
    global.dispatchEvent = () => true;
    global.CustomEvent = class {};
    global.chrome = {
      webview: {
        postMessage: () => {},
        addEventListener: () => {},
        postMessageWithAdditionalObjects: (message: unknown, objects: unknown) => posted.push([message, objects]),
      },
    };
    vm.runInContext(
      `globalThis.Event = class Event { preventDefault() { this.prevented = true; } };
      globalThis.DataTransfer = class DataTransfer {
        constructor(types, files) { this.t = types; this.f = files; }
        get types() { return this.t; }
        get files() { return this.f; }
      };
      globalThis.DragEvent = class DragEvent extends Event {
        constructor(transfer) { super(); this.d = transfer; }
        get dataTransfer() { return this.d; }
      };`,
      context,
    );
    vm.runInContext(created.script as string, context);
    // The page's own script, later: it replaces what it can.
    const outcome = vm.runInContext(
      `Object.defineProperty(DataTransfer.prototype, "files", { get() { return ["forged"]; } });
      Event.prototype.preventDefault = () => {};
      const drop = (types, files) => new DragEvent(new DataTransfer(types, files));
      const over = drop(["Files"], []);
      const files = drop(["Files"], ["a.txt", "b.png"]);
      const text = drop(["text/plain"], []);
      [over, files, text]`,
      context,
    ) as Array<{ prevented?: boolean }>;
    listeners.dragover!(outcome[0]);
    listeners.drop!(outcome[1]);
    listeners.drop!(outcome[2]);
    expect(outcome.map((event) => event.prevented === true)).toEqual([true, true, false]);
    const key = /^\d+ ([0-9a-f]{32})/.exec(page.posted[0] ?? '')![1]!;
    expect(posted).toEqual([[`drop ${key}`, ['a.txt', 'b.png']]]);
  });

  it('cannot print or go full screen, in the top frame or in a frame, nor undo either', async () => {
    for (const where of ['the top frame', 'a frame']) {
      const used: string[] = [];
      const context = vm.createContext({});
      const global = vm.runInContext('globalThis', context) as Record<string, unknown>;
      global.window = global;
      global.top = where === 'a frame' ? {} : global;
      global.print = () => used.push('print');
      vm.runInContext(
        `globalThis.Element = class Element {
          requestFullscreen() { return Promise.resolve("full screen"); }
          webkitRequestFullscreen() { return "full screen"; }
        };`,
        context,
      );
      vm.runInContext(created.script as string, context);
      const outcome = vm.runInContext(
        `(async () => {
          const printed = print();
          const restored = [
            () => { window.print = () => "printed"; },
            () => Object.defineProperty(window, "print", { value: () => "printed" }),
            () => { Element.prototype.requestFullscreen = () => Promise.resolve("full screen"); },
            () => delete Element.prototype.requestFullscreen,
          ].map((undo) => { try { undo(); } catch { /* refused */ } return print(); });
          const element = new Element();
          const refusals = [];
          for (const request of [element.requestFullscreen, element.webkitRequestFullscreen]) {
            try {
              await request.call(element);
              refusals.push("went full screen");
            } catch (error) {
              refusals.push(error instanceof TypeError ? "refused" : String(error));
            }
          }
          return { printed, restored, refusals };
        })()`,
        context,
      ) as Promise<unknown>;
      expect(await outcome, where).toEqual({ printed: undefined, restored: [undefined, undefined, undefined, undefined], refusals: ['refused', 'refused'] });
      expect(used, where).toEqual([]);
    }
  });

  it('gets no dialog: alert, confirm and prompt are dismissed, leaving is allowed', async () => {
    const cases: Array<[string, boolean]> = [
      ['alert', false],
      ['confirm', false],
      ['prompt', false],
      ['beforeunload', true],
    ];
    for (const [kind, accepted] of cases) {
      standIn.send({ op: 'dialog', kind });
      expect(await standIn.next('dialog'), kind).toEqual({ event: 'dialog', kind, accepted });
    }
  });

  it('is granted no permission, reading the clipboard included', async () => {
    for (const kind of ['clipboard-read', 'camera']) {
      standIn.send({ op: 'permission', kind });
      expect(await standIn.next('permission'), kind).toEqual({ event: 'permission', kind, granted: false });
    }
  });

  it("gets its events' payloads with their numbers as written, -0 included", async () => {
    const payloads = ['-0', '-0.0', '1e3', '1.50', '12345678901234567890', '[-0,{"n":-0}]'];
    for (const payload of payloads) {
      const message = `{"kind":"event","operation":"emit","event":"n","payload":${payload}}`;
      const { answer } = await post(`${windowKey()}${message.length}:${message}`);
      expect(answer, payload).toEqual({ resolved: true, value: null });
      const posted = (await standIn.next('posted')).json as string;
      expect(JSON.parse(posted), payload).toEqual({ event: `{"event":"n","payload":${payload}}` });
      page.deliver(posted);
    }
    const first = JSON.parse(page.hostEvents.at(-payloads.length)!) as { payload: number };
    expect(Object.is(first.payload, -0)).toBe(true);
  });
});

describe('the page', () => {
  const types: Record<string, string> = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.ico': 'image/vnd.microsoft.icon',
    '.webp': 'image/webp',
  };

  it('is served from the asset table, decompressed, with its content types', async () => {
    const dist = requiredPath('HORALIA_DIST_DIR');
    const files = (readdirSync(dist, { recursive: true }) as string[]).filter((f) => statSync(join(dist, f)).isFile());
    expect(files).toHaveLength(5);
    const requests = [
      ...files.map((file) => [`/${file}`, file] as const),
      ['', 'index.html'] as const,
      ['/', 'index.html'] as const,
      ['/index.html?x=1#y', 'index.html'] as const,
    ];
    for (const [path, file] of requests) {
      standIn.send({ op: 'request', address: `${origin}${path}` });
      const served = await standIn.next('served');
      expect(served, path).toMatchObject({ status: 200, type: types[extname(file)] });
      expect(Buffer.from(served.body as string, 'base64').equals(readFileSync(join(dist, file))), path).toBe(true);
    }
    for (const address of [`${origin}/missing.js`, `${origin}/assets/`, 'horalia://other/index.html', 'https://localhost/index.html']) {
      standIn.send({ op: 'request', address });
      expect(await standIn.next('served'), address).toMatchObject({ status: 404, body: '' });
    }
  });

  it('may not leave the application origin, in the top frame or in a frame', async () => {
    const cases: Array<[string, boolean, boolean]> = [
      [startPage, true, true],
      [`${origin}/`, true, true],
      ['https://example.com/', true, false],
      ['about:blank', true, false],
      ['about:srcdoc', true, false],
      ['about:srcdoc', false, true],
      [`${origin}/index.html`, false, true],
      ['https://example.com/', false, false],
      ['javascript:alert(1)', false, false],
    ];
    for (const [address, top, allowed] of cases) {
      standIn.send({ op: 'navigate', address, top });
      expect(await standIn.next('navigation'), `${address} ${top ? 'top' : 'frame'}`).toMatchObject({ allowed });
    }
  });

  it('stays as it is while its renderer does not answer for a while: nothing has ended', async () => {
    const before = standIn.events().length;
    for (let i = 0; i < 3; i += 1) standIn.send({ op: 'unresponsive' });
    await standIn.postRaw('x', startPage);
    const reloads = standIn
      .events()
      .slice(before)
      .filter((e) => ['navigate', 'closed', 'created'].includes(e.event));
    expect(reloads).toEqual([]);
  });

  it('comes back when its process ends, and gives way to a message when it keeps ending', async () => {
    standIn.send({ op: 'end', kind: 'page' });
    expect(await standIn.next('navigate')).toMatchObject({ address: startPage });
    // The engine's own process: a new engine, started like the first.
    standIn.send({ op: 'end', kind: 'engine' });
    await standIn.next('closed');
    const remade = await standIn.next('created');
    expect(remade.script).toBe(created.script);
    expect(await standIn.next('navigate')).toMatchObject({ address: startPage });
    standIn.send({ op: 'end', kind: 'page' });
    await standIn.next('closed');
    const lines = await waitFor('the one line', () => (standIn.program.stderr().includes('\n') ? standIn.program.stderr() : undefined));
    expect(lines.trimEnd().split('\n')).toHaveLength(1);
    expect(lines).toMatch(/web engine's process ended 3 times/);
    expect(standIn.program.proc.exitCode).toBeNull();
  });
});

describe('closing', () => {
  // The close button asks through the window manager (_NET_CLOSE_WINDOW), as wmctrl does.
  const ways: Array<[string, (id: string) => Promise<unknown>]> = [
    ['Alt+F4', (id) => desktop.x('xdotool', ['windowactivate', '--sync', id, 'key', 'alt+F4'])],
    ['the close button', (id) => desktop.x('wmctrl', ['-i', '-c', id])],
  ];
  for (const [way, close] of ways) {
    it(`with ${way} ends the process with status 0`, async () => {
      // The first way closes the window the tests above used; the next ones a fresh one.
      if (standIn.program.proc.exitCode !== null) {
        standIn = new StandIn(wine.start(requiredPath('HORALIA_STAND_IN_HOST_EXE')));
        await standIn.next('created');
        windowId = await windowTitled(desktop, 'Horalia', standIn.program);
      }
      await close(windowId);
      expect(await standIn.program.exit).toEqual({ code: 0, signal: null });
      expect(standIn.events().at(-1)).toEqual({ event: 'exit' });
    });
  }
});

describe('an engine that cannot come back', () => {
  /** A stand-in host of its own, its window shown and its page loaded. */
  async function freshHost(env: NodeJS.ProcessEnv = {}) {
    const host = new StandIn(wine.start(requiredPath('HORALIA_STAND_IN_HOST_EXE'), env));
    await host.next('created');
    await host.next('navigate');
    return { host, id: await windowTitled(desktop, 'Horalia', host.program) };
  }

  it('made anew after its process ended and failing, says so in its one line', async () => {
    const { host, id } = await freshHost({ HORALIA_STAND_IN_FAIL: 'recreate' });
    host.send({ op: 'end', kind: 'engine' });
    await host.next('closed');
    await host.next('created');
    const line = await waitFor('the one line', () => (host.program.stderr().includes('\n') ? host.program.stderr() : undefined));
    expect(line.trimEnd().split('\n')).toHaveLength(1);
    expect(line).toMatch(/could not be made again after its process ended \(the stand-in engine was told to fail\)/);
    expect(line).not.toMatch(/times/);
    expect(host.program.proc.exitCode).toBeNull();
    await desktop.x('wmctrl', ['-i', '-c', id]);
    expect(await host.program.exit).toEqual({ code: 0, signal: null });
  });

  it('whose renderer stops answering for good is made anew, once the reports have gone on 20 seconds', async () => {
    const { host, id } = await freshHost();
    const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
    // One report, then none for longer than the runtime leaves between them: that hang is over.
    host.send({ op: 'unresponsive' });
    await pause(12_000);
    const started = Date.now();
    // The runtime repeats its report every few seconds while the renderer hangs.
    while (!host.events().some((e) => e.event === 'closed') && Date.now() - started < 40_000) {
      host.send({ op: 'unresponsive' });
      await pause(4_000);
    }
    const closedAfter = Date.now() - started;
    expect(closedAfter).toBeGreaterThanOrEqual(19_000);
    expect(closedAfter).toBeLessThan(30_000);
    await host.next('created');
    expect(await host.next('navigate')).toMatchObject({ address: startPage });
    expect(host.program.stderr()).toBe('');
    await desktop.x('wmctrl', ['-i', '-c', id]);
    expect(await host.program.exit).toEqual({ code: 0, signal: null });
  }, 120_000);
});

/** The icon's own 256 by 256 RGBA pixels. */
async function iconPixels(): Promise<Buffer> {
  const { stdout } = await new Promise<{ stdout: Buffer }>((resolve, reject) =>
    execFile(
      'convert',
      [`${requiredPath('HORALIA_ICON_FILE')}[0]`, '-depth', '8', 'rgba:-'],
      { encoding: 'buffer', maxBuffer: 16 * 1024 * 1024 },
      (error, out) => (error ? reject(error) : resolve({ stdout: out })),
    ),
  );
  expect(stdout.length).toBe(256 * 256 * 4);
  return stdout;
}
