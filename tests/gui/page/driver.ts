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

async function perform(step: Step): Promise<unknown> {
  switch (step.do) {
    case 'probe':
      return probe();
    case 'media':
      // Which of these media queries the web view matches, as the desktop's settings set them.
      return Object.fromEntries((step.queries as string[]).map((query) => [query, matchMedia(query).matches]));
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
      if (step.units === true) text = text.replace(/<([0-9a-f]{4})>/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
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
