// The stand-in host (tests/shell/win32/stand_in_host): the real Win32 window and bridge code around an
// engine that records what the window asks of it and plays the page from what the test sends.
// The document script the window gives the engine runs here in a V8 context of its own, with a
// message channel shaped like the system web view's, so calls go through the real page side.

import vm from 'node:vm';
import type { Launched } from '../../../gui/support/desktop';
import { waitFor } from '../../../gui/support/desktop';

export type Recorded = { event: string } & Record<string, unknown>;

export class StandIn {
  private readonly taken = new Set<number>();
  constructor(readonly program: Launched) {}

  /** Everything recorded so far, in order: whole lines only, since the last may still be written. */
  events(): Recorded[] {
    const lines = this.program.stdout().split('\n');
    lines.pop();
    return lines
      .map((line) => line.trim())
      .filter((line) => line.startsWith('{'))
      .map((line) => JSON.parse(line) as Recorded);
  }

  /** The first event not yet taken that is `event` and that `match` accepts; it is taken. */
  async next(event: string, match: (e: Recorded) => boolean = () => true): Promise<Recorded> {
    const find = () => {
      const all = this.events();
      for (let i = 0; i < all.length; i += 1) {
        if (!this.taken.has(i) && all[i]!.event === event && match(all[i]!)) {
          this.taken.add(i);
          return all[i];
        }
      }
      return undefined;
    };
    return waitFor(
      `the stand-in to record ${event}`,
      () => {
        const found = find();
        if (found === undefined && this.program.proc.exitCode !== null) {
          throw new Error(`the host ended (${this.program.proc.exitCode}) before ${event}: ${this.program.stderr()}`);
        }
        return found;
      },
      60_000,
      50,
    );
  }

  send(instruction: Record<string, unknown>): void {
    this.program.proc.stdin!.write(`${JSON.stringify(instruction)}\n`);
  }

  /** Posts raw text as a document at `source` would, and resolves with the host's answer. */
  async postRaw(text: string, source: string, top = true): Promise<{ reply: number | null; text: string }> {
    this.send({ op: 'post', text, source, top });
    const reply = await this.next('reply');
    return JSON.parse(reply.json as string) as { reply: number | null; text: string };
  }
}

export interface Page {
  /** The bridge object the document script placed, as the page sees it. */
  readonly host: { windowLabel: string; windowLabels: readonly string[]; post(text: string): Promise<string> } | undefined;
  /** A call through the bridge: resolves with the parsed {"resolved","value"} answer. */
  call(message: Record<string, unknown>): Promise<{ resolved: boolean; value: unknown }>;
  /** The details of the "horalia-host-event" events the page received. */
  readonly hostEvents: string[];
  /** The texts the page's side of the bridge posted on the channel, in order. */
  readonly posted: string[];
  /** What the document script left in the page's global scope besides the bridge object. */
  globals(): string[];
  /** Hands the page a message the host posted (as the web view would). */
  deliver(json: string): void;
}

/**
 * Runs `script` as the top document at `source` would: a context whose chrome.webview posts to
 * the stand-in, and which gets the host's posted replies back as message events.
 */
export function runDocumentScript(standIn: StandIn, script: string, source: string): Page {
  const listeners: Array<(event: { data: unknown }) => void> = [];
  const hostEvents: string[] = [];
  const posted: string[] = [];
  const sandbox: Record<string, unknown> = {};
  const context = vm.createContext(sandbox);
  const baseline = new Set(vm.runInContext('Object.getOwnPropertyNames(globalThis)', context) as string[]);
  const window = vm.runInContext('globalThis', context) as Record<string, unknown>;
  window.window = window;
  window.top = window;
  window.CustomEvent = class {
    constructor(
      readonly type: string,
      readonly init: { detail: string },
    ) {}
  };
  window.dispatchEvent = (event: { type: string; init: { detail: string } }) => {
    if (event.type === 'horalia-host-event') hostEvents.push(event.init.detail);
    return true;
  };
  const deliver = (json: string) => {
    const data = JSON.parse(json) as unknown;
    for (const listener of listeners) listener({ data });
  };
  window.chrome = {
    webview: {
      postMessage: (text: unknown) => {
        posted.push(String(text));
        void standIn.postRaw(String(text), source).then((answer) => deliver(JSON.stringify(answer)));
      },
      addEventListener: (type: string, listener: (event: { data: unknown }) => void) => {
        if (type === 'message') listeners.push(listener);
      },
    },
  };
  // Node before 20 lacks this one of the script's built-ins; the web views have it.
  vm.runInContext(
    `if (!String.prototype.isWellFormed) String.prototype.isWellFormed = function () { return !/\\p{Cs}/u.test(this); };`,
    context,
  );
  const known = new Set([...baseline, 'window', 'top', 'CustomEvent', 'dispatchEvent', 'chrome']);
  vm.runInContext(script, context);
  const host = window.__HORALIA_HOST__ as Page['host'];
  return {
    host,
    hostEvents,
    posted,
    deliver,
    globals: () => (vm.runInContext('Object.getOwnPropertyNames(globalThis)', context) as string[]).filter((name) => !known.has(name)),
    call: async (message) => {
      if (!host) throw new Error('no bridge object');
      const reply = await host.post(JSON.stringify(message));
      return JSON.parse(reply) as { resolved: boolean; value: unknown };
    },
  };
}
