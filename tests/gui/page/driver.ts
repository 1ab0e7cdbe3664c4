// Runs the steps the desktop test sends (one JSON line each, fetched with the test host's `next`
// command) through the page-side bridge module, and reports each outcome with `report`.

import {
  appName,
  appVersion,
  currentWindow,
  emit,
  invoke,
  isDesktopHost,
  listen,
  openAddress,
  queryWindow,
  windowLabels,
  type WindowQuery,
} from '../../../page/src/host/bridge';
import { batchText, callRules, readBatch, type RuleCall } from '../../rules/ruleCalls';

type Step = { id: string; do: string } & Record<string, unknown>;

interface HostObject {
  windowLabel: string;
  windowLabels: readonly string[];
  post(text: string): Promise<unknown>;
}

const host = (): HostObject | undefined =>
  (window as unknown as { __HORALIA_HOST__?: HostObject }).__HORALIA_HOST__;

function probe() {
  const bridge = host();
  return {
    isDesktopHost: isDesktopHost(),
    frozen: bridge ? Object.isFrozen(bridge) : null,
    keys: bridge ? Object.keys(bridge).sort() : null,
    windowLabel: bridge?.windowLabel ?? null,
    windowLabels: windowLabels(),
    origin: location.origin,
    secure: window.isSecureContext,
    clipboard: typeof navigator.clipboard?.writeText === 'function',
    href: location.href,
    background: getComputedStyle(document.body).backgroundColor,
    floatingWindows: 'documentPictureInPicture' in window,
  };
}

/** Waits for the host event `name` and gives its raw detail text. */
function nextHostEvent(name: string, timeoutMs: number): Promise<string | undefined> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      window.removeEventListener('horalia-host-event', receive);
      resolve(undefined);
    }, timeoutMs);
    const receive = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (typeof detail !== 'string' || !detail.startsWith(`{"event":${JSON.stringify(name)},`)) return;
      clearTimeout(timer);
      window.removeEventListener('horalia-host-event', receive);
      resolve(detail);
    };
    window.addEventListener('horalia-host-event', receive);
  });
}

/** Emits an event whose payload is an array nested `depth` deep, as raw text. */
async function emitDeep(depth: number) {
  const payload = '['.repeat(depth) + ']'.repeat(depth);
  const arrived = nextHostEvent('deep', 20_000);
  const reply = (await host()!.post(`{"kind":"event","operation":"emit","event":"deep","payload":${payload}}`)) as string;
  const detail = await arrived;
  return {
    reply: JSON.parse(reply) as unknown,
    delivered: detail === undefined ? 'nothing' : detail === `{"event":"deep","payload":${payload}}` ? 'whole' : 'changed',
  };
}

/** Puts a frame of the hostile kind into the page and gives what it reported. */
async function hostileFrame(how: string, url: string | undefined): Promise<unknown> {
  const frame = document.createElement('iframe');
  if (how === 'srcdoc') {
    frame.setAttribute('sandbox', 'allow-scripts');
    frame.srcdoc = await (await fetch('/hostile_frame.html')).text();
  } else if (how === 'sandboxed') {
    frame.setAttribute('sandbox', 'allow-scripts');
    frame.src = '/hostile_frame.html';
  } else {
    frame.src = url ?? '/hostile_frame.html';
  }
  const reported = new Promise<unknown>((resolve, reject) => {
    const timer = setTimeout(() => reject(`the ${how} frame reported nothing`), 60_000);
    window.addEventListener('message', function receive(event: MessageEvent) {
      if (event.source !== frame.contentWindow || !(event.data as { hostileFrame?: boolean })?.hostileFrame) return;
      clearTimeout(timer);
      window.removeEventListener('message', receive);
      resolve(event.data);
    });
  });
  document.body.append(frame);
  try {
    return await reported;
  } finally {
    frame.remove();
  }
}

/**
 * Floods the host with calls: `loops` loops that call again as soon as each answer comes, and,
 * shortly after this step has reported, a loop that posts without ever yielding.
 */
function flood(loops: number) {
  for (let i = 0; i < loops; i++) {
    void (async () => {
      for (let n = 0; ; n++) await invoke('echo', { loop: i, n }).catch(() => undefined);
    })();
  }
  setTimeout(() => {
    const text = JSON.stringify({ kind: 'command', command: 'echo', argsJson: '{"busy":true}' });
    for (;;) void host()!.post(text).catch(() => undefined);
  }, 500);
}

/** Lone surrogates as the page can make them: <d800> stands for that UTF-16 unit itself. */
function withUnits(text: string): string {
  return text.replace(/<([0-9a-f]{4})>/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
}

/**
 * Posts each text while the built-ins a script would use to escape or frame it are replaced with
 * ones that undo the escaping; the page's own built-ins come back afterwards.
 */
async function hookedPosts(texts: string[]): Promise<unknown[]> {
  const units = texts.map(withUnits);
  const saved = {
    replace: RegExp.prototype[Symbol.replace],
    exec: RegExp.prototype.exec,
    stringReplace: String.prototype.replace,
    charCodeAt: String.prototype.charCodeAt,
    slice: String.prototype.slice,
    numberToString: Number.prototype.toString,
    isWellFormed: (String.prototype as unknown as { isWellFormed: unknown }).isWellFormed,
  };
  RegExp.prototype[Symbol.replace] = function (this: RegExp, text: string) {
    return String(text);
  };
  RegExp.prototype.exec = () => null;
  String.prototype.replace = function (this: string) {
    return String(this);
  } as typeof String.prototype.replace;
  String.prototype.charCodeAt = () => 0x41;
  String.prototype.slice = function (this: string) {
    return String(this);
  };
  Number.prototype.toString = () => '41';
  (String.prototype as unknown as { isWellFormed: () => boolean }).isWellFormed = () => true;
  // An index setter on arrays' prototype sees what a script writes into a fresh array.
  Object.defineProperty(Array.prototype, '0', { configurable: true, set() {}, get: () => 'A' });
  // Kept in a map: the hook above would swallow the first element of an array.
  const replies = new Map<number, unknown>();
  try {
    for (let i = 0; i < units.length; i++) replies.set(i, await host()!.post(units[i]!));
  } finally {
    delete (Array.prototype as unknown as Record<string, unknown>)['0'];
    RegExp.prototype[Symbol.replace] = saved.replace;
    RegExp.prototype.exec = saved.exec;
    String.prototype.replace = saved.stringReplace;
    String.prototype.charCodeAt = saved.charCodeAt;
    String.prototype.slice = saved.slice;
    Number.prototype.toString = saved.numberToString;
    (String.prototype as unknown as { isWellFormed: unknown }).isWellFormed = saved.isWellFormed;
  }
  return [...replies.values()].map((reply) => JSON.parse(reply as string) as unknown);
}

/** What page script can read of the clipboard without the user: nothing, by every route. */
async function readClipboard(): Promise<Record<string, unknown>> {
  const field = document.createElement('textarea');
  document.body.append(field);
  field.focus();
  const outcome: Record<string, unknown> = {};
  try {
    outcome.execCommand = document.execCommand('paste');
  } catch (error) {
    outcome.execCommand = `threw ${String(error)}`;
  }
  outcome.pasted = field.value;
  field.remove();
  // A promise that never settles would read nothing either; it is reported as such.
  const settled = <T,>(promise: Promise<T>) =>
    Promise.race([
      promise.then(
        (value) => ({ value }),
        (error: unknown) => ({ refused: String(error) }),
      ),
      new Promise((resolve) => setTimeout(() => resolve('unsettled'), 3000)),
    ]);
  outcome.readText = await settled(navigator.clipboard.readText());
  outcome.read = await settled(
    navigator.clipboard.read().then(async (items) => {
      const texts: string[] = [];
      for (const item of items) {
        for (const type of item.types) texts.push(await (await item.getType(type)).text());
      }
      return texts;
    }),
  );
  return outcome;
}

/** A value as text in which negative zero shows, unlike in JSON. */
function exactText(value: unknown): string {
  return JSON.stringify(value, (_, item: unknown) => (Object.is(item, -0) ? 'negative zero' : item));
}

/** Emits `payload` (JSON text) as written and compares what arrives with what JSON.parse reads. */
async function emitRaw(payload: string) {
  const arrived = nextHostEvent('raw', 20_000);
  const reply = JSON.parse(
    (await host()!.post(`{"kind":"event","operation":"emit","event":"raw","payload":${payload}}`)) as string,
  ) as unknown;
  const detail = await arrived;
  return {
    reply,
    sent: exactText(JSON.parse(payload)),
    arrived: detail === undefined ? 'nothing' : exactText((JSON.parse(detail) as { payload: unknown }).payload),
  };
}

/** Emits `count` events of `size` characters at once and waits until every one has arrived. */
async function eventFlood(count: number, size: number) {
  const payload = 'x'.repeat(size);
  let received = 0;
  const receive = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail;
    if (typeof detail === 'string' && detail.startsWith('{"event":"flood",')) received++;
  };
  window.addEventListener('horalia-host-event', receive);
  try {
    await Promise.all(Array.from({ length: count }, () => emit('flood', payload)));
    const deadline = Date.now() + 120_000;
    while (received < count && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
    return { received };
  } finally {
    window.removeEventListener('horalia-host-event', receive);
  }
}

/** Leaves the page for a javascript: address by one of the routes a page has. */
function javascriptAddress(how: string, address: string) {
  switch (how) {
    case 'href':
      location.href = address;
      break;
    case 'assign':
      location.assign(address);
      break;
    case 'open':
      window.open(address, '_self');
      break;
    case 'link': {
      const link = document.createElement('a');
      link.href = address;
      document.body.append(link);
      link.click();
      break;
    }
    case 'form': {
      const form = document.createElement('form');
      form.action = address;
      document.body.append(form);
      form.submit();
      break;
    }
    case 'refresh': {
      const meta = document.createElement('meta');
      meta.httpEquiv = 'refresh';
      meta.content = `0;url=${address}`;
      document.head.append(meta);
      break;
    }
    default:
      throw `unknown route ${how}`;
  }
}

/** Reports an outcome of something the page started from a user's input, as one report. */
function reportLater(id: string, value: unknown) {
  void invoke('report', { id, resolved: true, value });
}

/** How a promise ended, as text: the page must see a refusal rather than a hang. */
function settledText(promise: Promise<unknown> | undefined, timeoutMs = 5000): Promise<string> {
  if (promise === undefined) return Promise.resolve('no promise');
  return Promise.race([
    promise.then(
      () => 'resolved',
      (error: unknown) => `refused: ${error instanceof Error ? error.name : String(error)}`,
    ),
    new Promise<string>((resolve) => setTimeout(() => resolve('unsettled'), timeoutMs)),
  ]);
}

/** Calls `action`, giving what it threw or what its promise came to. */
async function outcomeOf(action: () => Promise<unknown> | undefined): Promise<string> {
  try {
    return await settledText(action());
  } catch (error) {
    return `threw: ${error instanceof Error ? error.name : String(error)}`;
  }
}

/**
 * A target over the whole page (the document element or a video) that asks for full screen on
 * each click and key press, and reports, under `fullscreen-<n>`, what the request came to.
 */
function fullscreenOnInput(target: string) {
  let count = 0;
  const video = document.createElement('video');
  video.controls = true;
  video.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;z-index:9;background:#000';
  const element: Element = target === 'video' ? video : document.documentElement;
  if (target === 'video') document.body.append(video);
  const ask = () => {
    const id = `fullscreen-${++count}`;
    void (async () => {
      const request = await outcomeOf(() => element.requestFullscreen());
      // The older route of a video, which some engines take past the document's full screen.
      const legacy =
        target === 'video'
          ? await outcomeOf(() => {
              (video as unknown as { webkitEnterFullscreen?: () => void }).webkitEnterFullscreen?.();
              return undefined;
            })
          : 'none';
      await new Promise((resolve) => setTimeout(resolve, 500));
      reportLater(id, { request, legacy, fullscreenElement: document.fullscreenElement !== null });
    })();
  };
  window.addEventListener('click', ask);
  window.addEventListener('keydown', ask);
}

/** Camera, microphone, the screen and speech, as a page asks for them; `screen` waits for a click. */
async function capture(): Promise<Record<string, string>> {
  // Absent where the engine offers none: a call then throws, which is a refusal too.
  const media = () => navigator.mediaDevices;
  const outcome: Record<string, string> = {
    camera: await outcomeOf(() => media().getUserMedia({ video: true })),
    microphone: await outcomeOf(() => media().getUserMedia({ audio: true })),
    devices: await outcomeOf(() => media().enumerateDevices()),
    speech: await outcomeOf(() => {
      if (typeof speechSynthesis === 'undefined') return Promise.reject(new Error('no speechSynthesis'));
      return new Promise((resolve, reject) => {
        const utterance = new SpeechSynthesisUtterance('hola');
        utterance.onend = resolve;
        utterance.onerror = (event) => reject(new Error(event.error));
        speechSynthesis.speak(utterance);
        speechSynthesis.getVoices();
      });
    }),
  };
  outcome.sound = await outcomeOf(async () => {
    const context = new AudioContext();
    const tone = context.createOscillator();
    tone.connect(context.destination);
    tone.start();
    await new Promise((resolve) => setTimeout(resolve, 300));
    tone.stop();
    await context.close();
  });
  const button = document.createElement('button');
  button.textContent = 'share';
  button.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;z-index:9';
  button.addEventListener('click', () => {
    button.remove();
    void outcomeOf(() => media().getDisplayMedia({ video: true })).then((screen) => reportLater('captured-screen', screen));
  });
  document.body.append(button);
  return outcome;
}

/** A text field over the whole page suggesting `count` entries of a datalist, focused. */
function hugeDatalist(count: number) {
  const list = document.createElement('datalist');
  list.id = 'suggestions';
  const options = document.createDocumentFragment();
  for (let i = 0; i < count; i++) options.append(new Option(`option ${i}`));
  list.append(options);
  const field = document.createElement('input');
  field.setAttribute('list', list.id);
  field.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;z-index:9;font-size:40px';
  document.body.append(list, field);
  field.focus();
  // Counted as children: where the engine has no datalist, the element has no options list.
  return list.childElementCount;
}

/** A select of `count` options over the whole page, to be clicked open; its changes are reported. */
function hugeSelect(count: number) {
  const select = document.createElement('select');
  select.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;z-index:9';
  const options = document.createDocumentFragment();
  for (let i = 0; i < count; i++) options.append(new Option(`option ${i}`, `${i}`));
  select.append(options);
  select.addEventListener('change', () => reportLater('select-changed', select.value));
  document.body.append(select);
  return select.options.length;
}

/**
 * Whether the web view draws one text in `family` with the same pixels at two fonts (e.g. '100'
 * and '400'): a weight without a face of its own is drawn in its neighbour's.
 */
function samePixels(family: string, text: string, fonts: [string, string]) {
  const [a, b] = fonts.map((font) => {
    const canvas = document.createElement('canvas');
    canvas.width = 900;
    canvas.height = 80;
    const context = canvas.getContext('2d')!;
    context.font = `${font} 40px ${family}`;
    context.fillText(text, 10, 55);
    return context.getImageData(0, 0, 900, 80).data;
  });
  return a.every((value, i) => value === b[i]);
}

async function perform(step: Step): Promise<unknown> {
  switch (step.do) {
    case 'probe':
      return probe();
    case 'media':
      // Which of these media queries the web view matches, as the desktop's settings set them.
      return Object.fromEntries((step.queries as string[]).map((query) => [query, matchMedia(query).matches]));
    case 'samePixels':
      return samePixels(step.family as string, step.text as string, step.fonts as [string, string]);
    case 'invoke':
      return invoke(step.command as string, step.args as Record<string, unknown> | undefined);
    case 'setAlwaysOnTop':
      return currentWindow((step.label as string | undefined) ?? undefined).setAlwaysOnTop(
        step.onTop as boolean,
      );
    case 'query':
      return queryWindow((step.label as string | undefined) ?? 'main', step.name as WindowQuery);
    case 'post': {
      // A message as raw text, past the module: for operations it does not offer.
      let text = typeof step.text === 'string' ? step.text : JSON.stringify(step.message);
      // <d800> stands for that UTF-16 unit itself: lone surrogates cannot travel in the steps.
      if (step.units === true) text = withUnits(text);
      return JSON.parse((await host()!.post(text)) as string);
    }
    case 'open':
      return openAddress(step.address as string);
    case 'app':
      return { name: await appName(), version: await appVersion() };
    case 'listen':
      listen(step.event as string, (payload) => {
        void invoke('report', { id: 'event', event: step.event, payload });
      });
      return null;
    case 'emit':
      return emit(step.event as string, step.payload);
    case 'navigate':
      location.href = step.url as string;
      return null;
    case 'frame': {
      const frame = document.createElement('iframe');
      frame.src = step.url as string;
      document.body.append(frame);
      return null;
    }
    case 'inlineFrame': {
      // A frame with inline content (srcdoc) or none (no src); answers what it shows once loaded.
      const frame = document.createElement('iframe');
      if (typeof step.srcdoc === 'string') frame.srcdoc = step.srcdoc;
      const loaded = new Promise<string>((resolve) => {
        frame.onload = () =>
          resolve(`${frame.contentWindow!.location.href} ${frame.contentDocument!.body.innerHTML}`);
      });
      document.body.append(frame);
      return loaded;
    }
    case 'emitRaw':
      return emitRaw(step.payload as string);
    case 'eventFlood':
      return eventFlood(step.count as number, step.size as number);
    case 'javascriptAddress':
      // After this step has reported: the address replaces the document once the step is done.
      setTimeout(() => javascriptAddress(step.how as string, step.address as string), 200);
      return null;
    case 'fullscreenOnInput':
      fullscreenOnInput(step.target as string);
      return null;
    case 'capture':
      return capture();
    case 'hugeSelect':
      return hugeSelect(step.count as number);
    case 'hugeDatalist':
      return hugeDatalist(step.count as number);
    case 'print':
      window.print();
      return 'printed';
    case 'hookedPosts':
      return hookedPosts(step.texts as string[]);
    case 'readClipboard':
      return readClipboard();
    case 'clickReadsClipboard': {
      // A button over the whole page: the user's click is what lets a page ask for the clipboard.
      const button = document.createElement('button');
      button.textContent = 'read';
      button.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;z-index:9';
      button.addEventListener('click', () => {
        button.remove();
        void readClipboard().then((value) => invoke('report', { id: 'clicked-read', resolved: true, value }));
      });
      document.body.append(button);
      return null;
    }
    case 'dialogs': {
      // Each would stop the page's script while a dialog shows; none may show.
      const outcome: Record<string, unknown> = {};
      outcome.print = String(window.print());
      outcome.alert = String(window.alert('alert'));
      outcome.confirm = window.confirm('confirm');
      outcome.prompt = window.prompt('prompt', 'default');
      return outcome;
    }
    case 'chooser': {
      // Pickers the engine would open for a click on these fields.
      const field = document.createElement('input');
      field.type = step.type as string;
      document.body.append(field);
      field.click();
      if (typeof field.showPicker === 'function') {
        try {
          field.showPicker();
        } catch {
          // refused without a user action
        }
      }
      return null;
    }
    case 'text':
      return { state: document.getElementById('state')?.textContent ?? null, body: document.body.textContent };
    case 'emitDeep':
      return emitDeep(step.depth as number);
    case 'hostileFrame':
      return hostileFrame(step.how as string, step.url as string | undefined);
    case 'flood':
      flood(step.loops as number);
      return 'flooding';
    case 'openWindow':
      return window.open(step.url as string) === null ? 'no window' : 'a window';
    case 'timeZone':
      return Intl.DateTimeFormat().resolvedOptions().timeZone;
    case 'rules':
      // The calls and their outcomes as text: they hold numbers that JSON cannot carry.
      return batchText(callRules(readBatch<RuleCall[]>(step.calls as string)));
    case 'fetch': {
      try {
        const response = await fetch(step.url as string);
        return { status: response.status, type: response.headers.get('content-type') };
      } catch (error) {
        return { failed: String(error) };
      }
    }
    default:
      throw `unknown step ${step.do}`;
  }
}

async function run(step: Step) {
  try {
    const value = await perform(step);
    await invoke('report', { id: step.id, resolved: true, value: value ?? null });
  } catch (reason) {
    await invoke('report', {
      id: step.id,
      resolved: false,
      value: reason instanceof Error ? `Error: ${reason.message}` : reason,
      reasonType: reason instanceof Error ? 'Error' : typeof reason,
    });
  }
}

async function drive() {
  await invoke('report', { id: 'ready', resolved: true, value: probe() });
  document.getElementById('state')!.textContent = 'driving';
  for (;;) {
    const step = await invoke<Step | null>('next');
    if (step === null) {
      await new Promise((resolve) => setTimeout(resolve, 25));
      continue;
    }
    await run(step);
  }
}

void drive();
