// Page side of the host bridge. The desktop host places one frozen object, window.__HORALIA_HOST__,
// before any page script runs; every call goes through its post() as JSON text and comes back as
// JSON text: {"resolved": boolean, "value": <JSON value>}. Answers are parsed, never evaluated.

interface HostObject {
  readonly windowLabel: string;
  readonly windowLabels: readonly string[];
  post(text: string): Promise<unknown>;
}

/** The DOM event on window that carries the host's events; its detail is JSON text. */
const hostEventName = 'horalia-host-event';
const unavailable = 'the desktop host is not available';

function hostObject(): HostObject | undefined {
  if (typeof window === 'undefined') return undefined;
  return (window as unknown as { __HORALIA_HOST__?: HostObject }).__HORALIA_HOST__;
}

/** True inside the desktop host, which places its bridge object before any page script runs. */
export function isDesktopHost(): boolean {
  return typeof window !== 'undefined' && '__HORALIA_HOST__' in window;
}

/** Sends one message; resolves with the answer's value, rejects with it (a JSON value). */
async function call<T>(message: Record<string, unknown>): Promise<T> {
  const host = hostObject();
  if (host === undefined) throw unavailable;
  let reply: unknown;
  try {
    reply = await host.post(JSON.stringify(message));
  } catch {
    reply = undefined; // the reason stays a string, never an exception object
  }
  if (typeof reply !== 'string') throw 'the desktop host gave no answer';
  let answer: { resolved?: unknown; value?: unknown };
  try {
    answer = JSON.parse(reply) as { resolved?: unknown; value?: unknown };
  } catch {
    throw 'the desktop host gave an answer that is not JSON';
  }
  if (answer.resolved === true) return answer.value as T;
  throw answer.value;
}

/** Calls a command of the desktop host; rejects with the host's reason (a JSON value). */
export function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  return call<T>({ kind: 'command', command, argsJson: JSON.stringify(args ?? {}) });
}

/** The read-only window queries; sizes and positions are in physical pixels. */
export type WindowQuery =
  | 'scaleFactor'
  | 'innerPosition'
  | 'outerPosition'
  | 'innerSize'
  | 'outerSize'
  | 'isMaximized'
  | 'isMinimized'
  | 'isFullscreen'
  | 'isFocused'
  | 'isDecorated'
  | 'isResizable'
  | 'isVisible'
  | 'title'
  | 'theme'
  | 'currentMonitor'
  | 'primaryMonitor'
  | 'availableMonitors';

export interface WindowHandle {
  readonly label: string;
  setAlwaysOnTop(onTop: boolean): Promise<void>;
}

/** The window labelled `label` (by default the one that shows this page). */
export function currentWindow(label: string = hostObject()?.windowLabel ?? 'main'): WindowHandle {
  return {
    label,
    setAlwaysOnTop: async (onTop: boolean) => {
      await call<null>({ kind: 'window', label, operation: 'setAlwaysOnTop', args: { onTop } });
    },
  };
}

/** The current value of one read-only query of the window labelled `label`. */
export function queryWindow<T = unknown>(label: string, name: WindowQuery): Promise<T> {
  return call<T>({ kind: 'window', label, operation: name });
}

/** The labels of all the host's windows. */
export function windowLabels(): readonly string[] {
  return hostObject()?.windowLabels ?? [];
}

/** Has the desktop's default handler open `address`, if the host's link pattern allows it. */
export async function openAddress(address: string): Promise<void> {
  await call<null>({ kind: 'open', address });
}

export function appName(): Promise<string> {
  return call<string>({ kind: 'app', operation: 'name' });
}

export function appVersion(): Promise<string> {
  return call<string>({ kind: 'app', operation: 'version' });
}

/** Sends an event to the host, which hands it to every page of the application. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await call<null>({ kind: 'event', operation: 'emit', event, payload: payload ?? null });
}

/** Calls `handler` for each host event named `event` (e.g. "file-drop"); returns the unsubscriber. */
export function listen<T = unknown>(event: string, handler: (payload: T) => void): () => void {
  if (typeof window === 'undefined') return () => {};
  const receive = (raw: Event) => {
    const detail = (raw as CustomEvent<unknown>).detail;
    if (typeof detail !== 'string') return;
    let message: { event?: unknown; payload?: unknown };
    try {
      message = JSON.parse(detail) as { event?: unknown; payload?: unknown };
    } catch {
      return;
    }
    if (message.event === event) handler(message.payload as T);
  };
  window.addEventListener(hostEventName, receive);
  return () => window.removeEventListener(hostEventName, receive);
}
