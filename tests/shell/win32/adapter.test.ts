// The product horalia.exe, unchanged, under Wine with the recording runtime as its web view: the
// adapter's calls as the runtime records them, and the page's life as the runtime plays it.

import { readdirSync, readFileSync, statSync } from 'node:fs';
import { extname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { requiredPath, startDesktop, waitFor, type Desktop } from '../../gui/support/desktop';
import { documentScripts, programFolder, Recording, runDocument, units, type Document, type Recorded } from './support/recording';
import { startWine, windowTitled, type Wine } from './support/wine';

const origin = 'horalia://localhost';
const startPage = `${origin}/index.html`;
const E_FAIL = '0x80004005';
const ERROR_INVALID_STATE = '0x8007139f';
const VK_OEM_PLUS = 0xbb;
const VK_OEM_MINUS = 0xbd;

let desktop: Desktop;
let wine: Wine;
let programs = 0;

beforeAll(async () => {
  desktop = await startDesktop();
  wine = await startWine(desktop);
});

afterAll(async () => {
  await desktop?.stop();
});

/** horalia.exe started from a folder of its own with the recording runtime beside it. */
function start(env: NodeJS.ProcessEnv = {}): Recording {
  programs += 1;
  return Recording.start(wine, programFolder(desktop.root, `program-${programs}`), env);
}

/** The next document at the start page that the runtime makes, with its scripts run. */
async function nextStartDocument(recording: Recording, timeoutMs = 30_000): Promise<{ record: Recorded; page: Document }> {
  const record = await recording.next('document', (e) => e.uri === startPage, timeoutMs);
  const page = runDocument(recording, documentScripts(recording, record), startPage);
  return { record, page };
}

/** The window's key, as the page's side of the bridge puts it after the call number. */
function windowKey(page: Document): string {
  const key = /^\d+ ([0-9a-f]{32})/.exec(page.posted[0] ?? '')?.[1];
  if (!key) throw new Error('the page posted no keyed call');
  return key;
}

/** Posts `text` as a document at `source` (or the frame `frame`) would; the host's answer. */
async function postRaw(recording: Recording, text: string, source: string, frame?: string): Promise<{ reply: number | null; answer: { resolved: boolean; value: unknown } }> {
  const id = await recording.send({ op: 'post', text16: units(text), source, ...(frame ? { frame } : {}) });
  const posted = recording.all('PostWebMessageAsJson', (e) => e.during === id);
  expect(posted, text).toHaveLength(1);
  const reply = JSON.parse(posted[0]!.json as string) as { reply: number | null; text: string };
  return { reply: reply.reply, answer: JSON.parse(reply.text) as { resolved: boolean; value: unknown } };
}

/** Lets the loop run for `ms`. */
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Hexadecimal ARGB as the runtime reads the background variable. */
const argb = (text: unknown) => Number.parseInt(String(text).replace(/^0x/i, ''), 16);

describe('a page life', () => {
  let recording: Recording;
  let page: Document;
  let number = 5000;

  beforeAll(async () => {
    // The runtime completes the script at once, as a fast machine would, so that the rest of the
    // page's life shows whatever the order of the first navigation.
    recording = start({ RECORDING_RUNTIME_SCRIPT_DELAY_MS: '0' });
    page = (await nextStartDocument(recording)).page;
    await waitFor('the bridge notice to be answered', () => (recording.all('PostWebMessageAsJson').length > 0 ? true : undefined));
  });

  afterAll(async () => {
    await recording?.program.kill();
  });

  it('starts the environment with the data folder, the application scheme and the target version', async () => {
    const created = await recording.next('CreateCoreWebView2EnvironmentWithOptions');
    expect(created.userDataFolder).toMatch(/^C:\\users\\[^\\]+\\AppData\\Local\\com\.velmora\.timestamp$/i);
    expect(created.browserFolder).toBeNull();
    expect(created.schemes).toEqual([{ name: 'horalia', secure: true, authority: true, origins: [origin] }]);
    expect(created.targetVersion).toMatch(/^\d+\.\d+\.\d+\.\d+$/);
    expect(recording.all('GetAvailableCoreWebView2BrowserVersionString')).toHaveLength(1);
  });

  it("turns the runtime's own surfaces off and subscribes to every event before the first navigation", () => {
    const events = recording.events();
    const first = events.findIndex((e) => e.event === 'Navigate');
    expect(first).toBeGreaterThan(0);
    const before = events.slice(0, first);
    const put = (property: string) => before.filter((e) => e.event === 'put' && e.property === property).at(-1)?.value;
    for (const [property, value] of [
      ['AreDevToolsEnabled', false],
      ['IsStatusBarEnabled', false],
      ['AreDefaultScriptDialogsEnabled', false],
      ['AreHostObjectsAllowed', false],
      ['IsWebMessageEnabled', true],
      ['AreBrowserAcceleratorKeysEnabled', false],
      ['IsPasswordAutosaveEnabled', false],
      ['IsGeneralAutofillEnabled', false],
    ] as const) {
      expect(put(property), property).toBe(value);
    }
    expect(before).toContainEqual(expect.objectContaining({ event: 'AddWebResourceRequestedFilter', uri: 'horalia://*', context: 0 }));
    const subscribed = new Set(before.filter((e) => e.event === 'subscribe').map((e) => e.name));
    for (const name of [
      'WebResourceRequested',
      'WebMessageReceived',
      'NavigationStarting',
      'FrameNavigationStarting',
      'NewWindowRequested',
      'PermissionRequested',
      'ScriptDialogOpening',
      'ProcessFailed',
      'DownloadStarting',
      'FrameCreated',
      'BasicAuthenticationRequested',
    ]) {
      expect(subscribed, name).toContain(name);
    }
    expect(before).toContainEqual(expect.objectContaining({ event: 'put_Bounds', left: 0, top: 0, width: 700, height: 670 }));
    expect(before.filter((e) => e.event === 'put_IsVisible').at(-1)?.value).toBe(true);
    expect(events[first]).toMatchObject({ uri: startPage });
  });

  it('serves the start page and every file it references byte for byte from dist/', async () => {
    const dist = requiredPath('HORALIA_DIST_DIR');
    const served = await recording.next('served', (e) => e.uri === startPage);
    const index = readFileSync(join(dist, 'index.html'));
    expect(served).toMatchObject({ status: 200, content: true });
    expect(served.headers).toMatchObject({ 'Content-Type': 'text/html' });
    expect(Buffer.from(served.body as string, 'base64').equals(index)).toBe(true);
    const referenced = [...index.toString('utf8').matchAll(/(?:src|href)="(\/[^"]+)"/g)].map((m) => m[1]!);
    expect(referenced.length).toBeGreaterThanOrEqual(3);
    const files = (readdirSync(dist, { recursive: true }) as string[]).filter((f) => statSync(join(dist, f)).isFile()).map((f) => `/${f}`);
    const types: Record<string, string> = { '.js': 'text/javascript', '.css': 'text/css', '.ico': 'image/vnd.microsoft.icon', '.webp': 'image/webp', '.html': 'text/html' };
    for (const path of new Set([...referenced, ...files])) {
      const events = await recording.during(() => recording.send({ op: 'request', uri: `${origin}${path}` }));
      const answer = events.find((e) => e.event === 'served')!;
      expect(answer, path).toMatchObject({ status: 200, headers: { 'Content-Type': types[extname(path)] } });
      expect(Buffer.from(answer.body as string, 'base64').equals(readFileSync(join(dist, path))), path).toBe(true);
    }
    const missing = await recording.during(() => recording.send({ op: 'request', uri: `${origin}/missing.js` }));
    expect(missing.find((e) => e.event === 'served')).toMatchObject({ status: 404 });
  });

  it('places the bridge and answers greet and convert_timestamp_to_date exactly', async () => {
    expect(page.host?.windowLabel).toBe('main');
    expect(page.host?.windowLabels).toEqual(['main']);
    expect(await page.call({ kind: 'command', command: 'greet', argsJson: JSON.stringify({ name: 'Ada' }) })).toEqual({
      resolved: true,
      value: "Hello, Ada! You've been greeted from C++!",
    });
    expect(await page.call({ kind: 'command', command: 'convert_timestamp_to_date', argsJson: JSON.stringify({ timestamp: 1700000000000 }) })).toEqual({
      resolved: true,
      value: '2023-11-14 22:13:20',
    });
    expect((await page.call({ kind: 'command', command: 'nope', argsJson: '{}' })).resolved).toBe(false);
  });

  it('refuses a frame, another origin and a cut message', async () => {
    const key = windowKey(page);
    const message = JSON.stringify({ kind: 'command', command: 'greet', argsJson: JSON.stringify({ name: 'Ada' }) });
    await recording.send({ op: 'frame', frame: 'inner', uri: startPage });
    const framed = await postRaw(recording, `${(number += 1)} ${key}${message.length}:${message}`, startPage, 'inner');
    expect(framed.answer.resolved).toBe(false);
    const foreign = await postRaw(recording, `${(number += 1)} ${key}${message.length}:${message}`, 'https://example.com/');
    expect(foreign).toMatchObject({ reply: number, answer: { resolved: false } });
    const cut = await postRaw(recording, `${(number += 1)} ${key}${message.length}:${message.slice(0, -4)}`, startPage);
    expect(cut).toMatchObject({ reply: number, answer: { resolved: false } });
    // Anything but a string (an object here) is no call.
    const id = await recording.send({ op: 'post', json: JSON.stringify({ kind: 'command', command: 'greet' }), source: startPage });
    const objectReply = JSON.parse(recording.all('PostWebMessageAsJson', (e) => e.during === id)[0]!.json as string) as { reply: unknown; text: string };
    expect(objectReply.reply).toBeNull();
    expect(JSON.parse(objectReply.text)).toMatchObject({ resolved: false });
    // And the page's own call still goes through.
    const whole = await postRaw(recording, `${(number += 1)} ${key}${message.length}:${message}`, startPage);
    expect(whole).toMatchObject({ reply: number, answer: { resolved: true } });
  });

  it('cancels navigations to other origins, javascript:, data: and about:blank, in the top frame and in frames', async () => {
    const cases: Array<[string, string | undefined, boolean]> = [
      ['https://example.com/', undefined, true],
      ['javascript:alert(1)', undefined, true],
      ['data:text/html,<p>x</p>', undefined, true],
      ['about:blank', undefined, true],
      ['https://example.com/', 'inner', true],
      ['javascript:alert(1)', 'inner', true],
      ['data:text/html,<p>x</p>', 'inner', true],
      [`${origin}/index.html`, 'inner', false],
    ];
    for (const [uri, frame, cancelled] of cases) {
      const events = await recording.during(() => recording.send({ op: 'navigate', uri, ...(frame ? { frame } : {}) }));
      const started = events.find((e) => e.event === (frame ? 'frame-navigation-starting' : 'navigation-starting'));
      expect(started, `${uri} ${frame ?? 'top'}`).toMatchObject({ cancelled });
    }
  });

  it('refuses new windows, script dialogs, permissions, downloads and sign-in prompts', async () => {
    const outcome = async (instruction: Record<string, unknown>, event: string) =>
      (await recording.during(() => recording.send(instruction))).find((e) => e.event === event);
    expect(await outcome({ op: 'new-window', uri: 'https://example.com/' }, 'new-window')).toMatchObject({ handled: true, opened: false });
    for (const [kind, accepted] of [['alert', false], ['confirm', false], ['prompt', false], ['beforeunload', true]] as const) {
      expect(await outcome({ op: 'dialog', kind }, 'dialog'), kind).toMatchObject({ shown: false, accepted });
    }
    for (const kind of ['clipboard-read', 'geolocation', 'camera', 'notifications']) {
      expect(await outcome({ op: 'permission', kind }, 'permission'), kind).toMatchObject({ state: 'deny' });
      expect(await outcome({ op: 'permission', kind, frame: 'inner' }, 'permission'), `${kind} in a frame`).toMatchObject({ state: 'deny' });
    }
    expect(await outcome({ op: 'download', uri: `${origin}/file.bin` }, 'download')).toMatchObject({ cancelled: true });
    expect(await outcome({ op: 'basic-auth', uri: 'https://example.com/' }, 'basic-auth')).toMatchObject({ cancelled: true });
  });

  it('answers and refuses exactly what the bridge sends, a raw lone surrogate refused', async () => {
    const key = windowKey(page);
    const message = `{"kind":"command","command":"greet","argsJson":"{\\"name\\":\\"a\ud800b\\"}"}`;
    const answer = await postRaw(recording, `${(number += 1)} ${key}${message.length}:${message}`, startPage);
    expect(answer).toMatchObject({ reply: number, answer: { resolved: false } });
  });

  it("refuses the page's print, its frames' print and the browser's print key, and goes on", async () => {
    page.run('window.print()');
    expect(page.native.print).toBe(0);
    const frame = runDocument(recording, documentScripts(recording, recording.all('document', (e) => e.uri === startPage)[0]!), startPage, 'inner');
    frame.run('window.print()');
    expect(frame.native.print).toBe(0);
    frame.close();
    await recording.send({ op: 'key', key: 0x50, ctrl: true });
    expect(recording.all('print-preview')).toEqual([]);
    expect(recording.all('put', (e) => e.property === 'AreBrowserAcceleratorKeysEnabled').at(-1)?.value).toBe(false);
    expect(await page.call({ kind: 'command', command: 'greet', argsJson: JSON.stringify({ name: 'B' }) })).toMatchObject({ resolved: true });
  });

  it('makes full screen fail for the page, and leaves the window as it is when the view reports one', async () => {
    // Refused either way: a rejected promise or an exception.
    const outcome = await (page.run(
      '(() => { try { return Promise.resolve(document.documentElement.requestFullscreen()); } catch (e) { return Promise.reject(e); } })().then(() => "granted", () => "refused")',
    ) as Promise<string>);
    expect(outcome).toBe('refused');
    expect(page.native.fullScreen).toBe(0);
    const before = (await recording.during(() => recording.send({ op: 'window' }))).find((e) => e.event === 'window');
    await recording.send({ op: 'full-screen', on: true });
    await pause(500);
    const after = (await recording.during(() => recording.send({ op: 'window' }))).find((e) => e.event === 'window');
    expect(after).toMatchObject({ left: before!.left, top: before!.top, width: before!.width, height: before!.height, style: before!.style });
    await recording.send({ op: 'full-screen', on: false });
  });

  it('zooms in the shared steps with Ctrl+plus, Ctrl+minus and Ctrl+0, and snaps the wheel to them', async () => {
    const zoomed = (events: Recorded[]) => events.some((e) => e.event === 'put_ZoomFactor');
    const zoomAfter = async (instruction: Record<string, unknown>) => {
      const events = await recording.during(() => recording.send(instruction), zoomed);
      // The same factor set again changes nothing: only the distinct values count.
      return [...new Set(events.filter((e) => e.event === 'put_ZoomFactor').map((e) => e.value))];
    };
    const key = (code: number) => ({ op: 'key', key: code, ctrl: true });
    expect(await zoomAfter(key(VK_OEM_PLUS))).toEqual([1.1]);
    expect(await zoomAfter(key(VK_OEM_PLUS))).toEqual([1.25]);
    expect(await zoomAfter(key(VK_OEM_MINUS))).toEqual([1.1]);
    expect(await zoomAfter(key(0x30))).toEqual([1]);
    // The wheel moves by the runtime's own amounts; the host takes the next shared step that way.
    expect(await zoomAfter({ op: 'wheel-zoom', factor: 1.05 })).toEqual([1.1]);
    expect(await zoomAfter({ op: 'wheel-zoom', factor: 1.02 })).toEqual([1]);
  });

  it('zooms with Ctrl+= and Ctrl+0 typed on the window, the keys reaching the view as a person types them', async () => {
    const id = await windowTitled(desktop, 'Horalia', recording.program);
    const typed = (keys: string) =>
      recording.during(
        () => desktop.x('xdotool', ['windowactivate', '--sync', id, 'key', '--clearmodifiers', keys]),
        (events) => events.some((e) => e.event === 'put_ZoomFactor'),
      );
    const plus = await typed('ctrl+equal');
    expect(plus).toContainEqual(expect.objectContaining({ event: 'accelerator-key', key: VK_OEM_PLUS, ctrl: true, kind: 0 }));
    expect([...new Set(plus.filter((e) => e.event === 'put_ZoomFactor').map((e) => e.value))]).toEqual([1.1]);
    const reset = await typed('ctrl+0');
    expect([...new Set(reset.filter((e) => e.event === 'put_ZoomFactor').map((e) => e.value))]).toEqual([1]);
  });

  it('tells the view about window moves, and hides it while the window is minimised', async () => {
    const moved = await recording.during(
      () => recording.send({ op: 'window', x: 140, y: 90 }),
      (events) => events.some((e) => e.event === 'NotifyParentWindowPositionChanged'),
    );
    expect(moved.map((e) => e.event)).toContain('NotifyParentWindowPositionChanged');
    const visibility = (events: Recorded[]) => events.filter((e) => e.event === 'put_IsVisible').at(-1);
    const minimised = await recording.during(() => recording.send({ op: 'window', show: 'minimize' }), (events) => visibility(events) !== undefined);
    expect(visibility(minimised)).toMatchObject({ value: false });
    const restored = await recording.during(() => recording.send({ op: 'window', show: 'restore' }), (events) => visibility(events)?.value === true);
    expect(visibility(restored)).toMatchObject({ value: true });
  });

  it("comes back from a javascript: address's document, also when that document stops the way back", async () => {
    const before = await recording.census();
    try {
      for (const stops of [0, 2]) {
        await recording.send({ op: 'stop-navigations', count: stops });
        await recording.send({ op: 'document' });
        const replaced = await recording.next('document', (e) => e.why === 'replaced');
        const replacing = runDocument(recording, documentScripts(recording, replaced), startPage);
        // Its bridge announces itself in a document no navigation brought: the host goes back.
        const back = await nextStartDocument(recording);
        replacing.close();
        page.close();
        page = back.page;
        expect(await page.call({ kind: 'command', command: 'greet', argsJson: JSON.stringify({ name: `${stops}` }) })).toMatchObject({ resolved: true });
      }
    } finally {
      // Whatever happened, the navigations after these are not stopped.
      await recording.send({ op: 'stop-navigations', count: 0 });
    }
    expect(recording.all('navigation-stopped')).toHaveLength(2);
    // Each page load the host caused left nothing more alive or held than before it.
    await pause(300);
    const after = await recording.census();
    expect(after.alive.map((o) => o.name).sort()).toEqual(before.alive.map((o) => o.name).sort());
    expect(after.held.length).toBe(before.held.length);
  });

  it('lets go of what each page load used: no stream or handler is left with the adapter', async () => {
    const leftBehind = recording.all('let-go', (e) => (e.left as number) > 0);
    expect(leftBehind).toEqual([]);
    expect(recording.all('let-go', (e) => e.kind === 'stream').length).toBeGreaterThan(3);
  });

  it('comes back from each kind of process failure', async () => {
    // Helper processes: the runtime restarts them by itself.
    for (const kind of ['gpu-exited', 'utility-exited', 'frame-render-exited', 'sandbox-helper-exited']) {
      const events = await recording.during(async () => {
        await recording.send({ op: 'process-failed', kind });
        await pause(300);
      });
      expect(events.map((e) => e.event), kind).not.toContain('Navigate');
      expect(events.map((e) => e.event), kind).not.toContain('Close');
    }
    // The page's renderer: the start page again.
    const from = recording.events().length;
    await recording.send({ op: 'process-failed', kind: 'render-exited' });
    await waitFor('the start page again', () => recording.events().slice(from).find((e) => e.event === 'Navigate' && e.uri === startPage), 10_000);
    page.close();
    page = (await nextStartDocument(recording)).page;
    // The runtime's own process: a new environment and view, started as the first.
    await recording.send({ op: 'process-failed', kind: 'browser-exited' });
    await recording.next('Close');
    await waitFor('a second environment', () => (recording.all('CreateCoreWebView2EnvironmentWithOptions').length === 2 ? true : undefined));
    page.close();
    page = (await nextStartDocument(recording)).page;
    expect(await page.call({ kind: 'command', command: 'greet', argsJson: JSON.stringify({ name: 'C' }) })).toMatchObject({ resolved: true });
    expect(recording.program.stderr()).toBe('');
  });

  it('relies on nothing the runtime does not implement', () => {
    expect(recording.all('not-implemented').map((e) => `${e.interface}.${e.method}`)).toEqual([]);
  });

  it('calls nothing on a closed view, not even while it closes', () => {
    // The view's window goes with Close, and the focus with it, to the host's window.
    expect(recording.all('after-close')).toEqual([]);
  });

  it('ends with status 0 on WM_CLOSE, every object released', async () => {
    await recording.send({ op: 'window', close: true });
    expect(await recording.program.exit).toEqual({ code: 0, signal: null });
    expect(recording.program.stderr()).toBe('');
    const unloaded = await recording.next('unloaded');
    expect(unloaded.alive).toEqual([]);
    expect(unloaded.held).toEqual([]);
    expect(recording.all('let-go', (e) => (e.left as number) > 0)).toEqual([]);
  });
});

describe('the start', () => {
  it('navigates only once the document script is ready, and the first document has the bridge', async () => {
    const recording = start({ RECORDING_RUNTIME_SCRIPT_DELAY_MS: '1500' });
    try {
      const { record, page } = await nextStartDocument(recording);
      const events = recording.events();
      const completed = events.findIndex((e) => e.event === 'AddScriptToExecuteOnDocumentCreatedCompleted');
      const navigated = events.findIndex((e) => e.event === 'Navigate');
      expect(completed).toBeGreaterThan(-1);
      expect(navigated).toBeGreaterThan(completed);
      expect(record.scripts).toHaveLength(1);
      expect(page.host?.windowLabel).toBe('main');
    } finally {
      await recording.program.kill();
    }
  });

  it('sets the configured background, opaque, before the environment is made, and for it alone', async () => {
    const recording = start();
    try {
      const created = await recording.next('CreateCoreWebView2EnvironmentWithOptions');
      expect(created.backgroundVariable).not.toBeNull();
      expect(argb(created.backgroundVariable)).toBe(0xff08090d);
      // What a link opens afterwards does not inherit it.
      const handled = await recording.next('environment-handled');
      expect(handled.backgroundVariableLeft).toBe(false);
    } finally {
      await recording.program.kill();
    }
  });

  it('retries a failed controller creation once from a new environment', async () => {
    const recording = start({ RECORDING_RUNTIME_CONTROLLER_FAILURES: E_FAIL });
    try {
      await recording.next('controller-failed');
      await recording.next('controller-created');
      expect(recording.all('CreateCoreWebView2EnvironmentWithOptions')).toHaveLength(2);
      const { page } = await nextStartDocument(recording);
      expect(await page.call({ kind: 'command', command: 'greet', argsJson: JSON.stringify({ name: 'R' }) })).toMatchObject({ resolved: true });
      expect(recording.program.stderr()).toBe('');
    } finally {
      await recording.program.kill();
    }
  });

  const endings: Array<[string, string]> = [
    ['twice with E_FAIL', `${E_FAIL},${E_FAIL}`],
    ['with ERROR_INVALID_STATE, not retried', ERROR_INVALID_STATE],
  ];
  for (const [why, failures] of endings) {
    it(`ends with status 101 and one line when the controller fails ${why}`, async () => {
      const recording = start({ RECORDING_RUNTIME_CONTROLLER_FAILURES: failures });
      const exit = await recording.program.exit;
      expect(exit.code).toBe(101);
      const lines = recording.program.stderr().replace(/\r\n/g, '\n').split('\n').filter((l) => l !== '');
      expect(lines).toHaveLength(1);
      expect(lines[0]).toMatch(/^running Horalia failed: /);
      const environments = recording.all('CreateCoreWebView2EnvironmentWithOptions').length;
      expect(environments).toBe(failures === ERROR_INVALID_STATE ? 1 : 2);
      const unloaded = await recording.next('unloaded');
      expect(unloaded.alive).toEqual([]);
      expect(unloaded.held).toEqual([]);
    });
  }
});

describe('an unresponsive renderer', () => {
  it('is neither reloaded nor counted as an end while it reports, and the engine is made anew only if it persists', async () => {
    const recording = start({ RECORDING_RUNTIME_SCRIPT_DELAY_MS: '0' });
    try {
      await nextStartDocument(recording);
      const navigations = () => recording.all('Navigate').length;
      const before = navigations();
      // The reference: reported every few seconds while the renderer is busy.
      for (let report = 0; report < 4; report += 1) {
        await recording.send({ op: 'process-failed', kind: 'render-unresponsive' });
        await pause(3000);
      }
      expect(navigations()).toBe(before);
      expect(recording.all('Close')).toEqual([]);
      expect(recording.program.stderr()).toBe('');
      // Still hung after some twenty seconds: a new engine.
      for (let report = 0; report < 8 && recording.all('Close').length === 0; report += 1) {
        await recording.send({ op: 'process-failed', kind: 'render-unresponsive' });
        await pause(3000);
      }
      await recording.next('Close', () => true, 10_000);
      await waitFor('a new controller', () => (recording.all('controller-created').length === 2 ? true : undefined), 10_000);
      await nextStartDocument(recording);
      expect(recording.program.stderr()).toBe('');
    } finally {
      await recording.program.kill();
    }
  });
});

describe('an engine that cannot be made again', () => {
  it('gives way to a message that says so, in one line, and the process stays', async () => {
    const recording = start({ RECORDING_RUNTIME_SCRIPT_DELAY_MS: '0' });
    try {
      await nextStartDocument(recording);
      // The runtime's process ends, and neither the new view nor its second attempt can be made.
      await recording.send({ op: 'fail-controller', result: E_FAIL });
      await recording.send({ op: 'fail-controller', result: E_FAIL });
      await recording.send({ op: 'process-failed', kind: 'browser-exited' });
      const line = await waitFor('the one line', () => (recording.program.stderr().includes('\n') ? recording.program.stderr() : undefined));
      expect(line.trimEnd().split('\n')).toHaveLength(1);
      expect(line).not.toMatch(/ended 1 times/);
      expect(line).toMatch(/could not be made/);
      expect(recording.all('controller-failed')).toHaveLength(2);
      await pause(500);
      expect(recording.program.proc.exitCode).toBeNull();
    } finally {
      await recording.program.kill();
    }
  });
});

describe("a renderer that keeps ending", () => {
  it('reloads the start page after each end, and after three within a minute gives way to a message', async () => {
    const recording = start({ RECORDING_RUNTIME_SCRIPT_DELAY_MS: '0' });
    try {
      await nextStartDocument(recording);
      for (let end = 1; end <= 2; end += 1) {
        await recording.send({ op: 'process-failed', kind: 'render-exited' });
        await nextStartDocument(recording);
      }
      await recording.send({ op: 'process-failed', kind: 'render-exited' });
      const line = await waitFor('the one line', () => (recording.program.stderr().includes('\n') ? recording.program.stderr() : undefined));
      expect(line.trimEnd().split('\n')).toHaveLength(1);
      expect(line).toMatch(/ended 3 times within 60 seconds/);
      await recording.next('Close');
      expect(recording.program.proc.exitCode).toBeNull();
    } finally {
      await recording.program.kill();
    }
  });
});
