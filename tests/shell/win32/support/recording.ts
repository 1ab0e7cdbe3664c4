// horalia.exe as built, under Wine, with the recording runtime (tests/shell/win32/recording_runtime)
// beside it as its WebView2Loader.dll: what the adapter asks of the web view, one JSON line each,
// and the page's life played from the test's instructions. The document scripts the adapter
// registers run here in V8 contexts of their own whose chrome.webview posts to the runtime and
// receives what the host posts back.

import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import vm from 'node:vm';
import type { Launched } from '../../../gui/support/desktop';
import { requiredPath, waitFor } from '../../../gui/support/desktop';
import type { Wine } from './wine';

export type Recorded = { event: string; t: number } & Record<string, unknown>;

/** A folder of its own holding `exe` (the product unless told) and the recording runtime. */
export function programFolder(root: string, name: string, exe = requiredPath('HORALIA_EXE')): string {
  const folder = join(root, name);
  mkdirSync(folder, { recursive: true });
  copyFileSync(exe, join(folder, 'horalia.exe'));
  copyFileSync(requiredPath('HORALIA_RECORDING_RUNTIME'), join(folder, 'WebView2Loader.dll'));
  return join(folder, 'horalia.exe');
}

/** Hexadecimal UTF-16 units, as the runtime takes texts that need not be valid Unicode. */
export function units(text: string): string {
  let out = '';
  for (let i = 0; i < text.length; i += 1) out += text.charCodeAt(i).toString(16).padStart(4, '0');
  return out;
}

export class Recording {
  private readonly taken = new Set<number>();
  private readonly parsed: Recorded[] = [];
  private partial = '';
  private lastId = 0;
  private readonly listeners = new Set<(event: Recorded) => void>();

  constructor(readonly program: Launched) {
    program.proc.stdout!.on('data', (chunk: Buffer) => {
      this.partial += chunk.toString('utf8');
      const lines = this.partial.split('\n');
      this.partial = lines.pop() ?? '';
      for (const line of lines) {
        const text = line.trim();
        if (!text.startsWith('{')) continue;
        const event = JSON.parse(text) as Recorded;
        this.parsed.push(event);
        for (const listener of this.listeners) listener(event);
      }
    });
  }

  static start(wine: Wine, exe: string, env: NodeJS.ProcessEnv = {}): Recording {
    const recording = new Recording(wine.start(exe, env));
    // HORALIA_RECORDING_DUMP=folder keeps each run's record there, to read after a failure.
    const dump = process.env.HORALIA_RECORDING_DUMP;
    if (dump) {
      void recording.program.exit.then(() => {
        mkdirSync(dump, { recursive: true });
        writeFileSync(join(dump, `${basename(dirname(exe))}.jsonl`), recording.program.stdout());
        writeFileSync(join(dump, `${basename(dirname(exe))}.stderr`), recording.program.stderr());
      });
    }
    return recording;
  }

  /** Everything recorded so far, in order. */
  events(): Recorded[] {
    return this.parsed;
  }

  /** The recorded events named `event` that `match` accepts. */
  all(event: string, match: (e: Recorded) => boolean = () => true): Recorded[] {
    return this.parsed.filter((e) => e.event === event && match(e));
  }

  /** Calls `listener` with each event recorded from now on; the returned function stops it. */
  listen(listener: (event: Recorded) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** The first event not yet taken that is `event` and that `match` accepts; it is taken. */
  next(event: string, match: (e: Recorded) => boolean = () => true, timeoutMs = 60_000): Promise<Recorded> {
    return waitFor(
      `the runtime to record ${event}`,
      () => {
        for (let i = 0; i < this.parsed.length; i += 1) {
          if (!this.taken.has(i) && this.parsed[i]!.event === event && match(this.parsed[i]!)) {
            this.taken.add(i);
            return this.parsed[i];
          }
        }
        if (this.program.proc.exitCode !== null) {
          throw new Error(`horalia.exe ended (${this.program.proc.exitCode}) before ${event}: ${this.program.stderr()}`);
        }
        return undefined;
      },
      timeoutMs,
      20,
    );
  }

  /** Sends an instruction; resolves with its number once the runtime has carried it out. */
  async send(instruction: Record<string, unknown>): Promise<number> {
    this.lastId += 1;
    const id = this.lastId;
    this.program.proc.stdin!.write(`${JSON.stringify({ ...instruction, id })}\n`);
    const done = await this.next('done', (e) => e.id === id);
    if (done.known !== true) throw new Error(`the runtime did not know ${JSON.stringify(instruction)}`);
    return id;
  }

  /**
   * The events recorded while `work` ran (and until its instruction was done); with `settled`,
   * also until those events satisfy it (or `timeoutMs` passes) and a moment after, for whatever
   * follows from them.
   */
  async during(work: () => Promise<unknown>, settled?: (events: Recorded[]) => boolean, timeoutMs = 5_000): Promise<Recorded[]> {
    const from = this.parsed.length;
    await work();
    if (settled) {
      const deadline = Date.now() + timeoutMs;
      while (!settled(this.parsed.slice(from)) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 20));
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    return this.parsed.slice(from);
  }

  /** The runtime's count of what is alive and what it holds of the adapter's. */
  async census(): Promise<{ alive: Array<{ name: string; references: number }>; held: Array<{ kind: string; interface: string; references: number }> }> {
    const from = this.parsed.length;
    await this.send({ op: 'census' });
    return this.parsed.slice(from).find((e) => e.event === 'census') as never;
  }
}

export interface Document {
  readonly uri: string;
  /** The bridge object the document script placed, as the page sees it. */
  readonly host: { windowLabel: string; windowLabels: readonly string[]; post(text: string): Promise<string> } | undefined;
  /** A call through the bridge, as the page's bridge makes it: the parsed {"resolved","value"} answer. */
  call(message: Record<string, unknown>): Promise<{ resolved: boolean; value: unknown }>;
  /** The texts the page's side of the bridge posted, in order. */
  readonly posted: string[];
  /** Calls that reached the engine's own window.print and element.requestFullscreen. */
  readonly native: { print: number; fullScreen: number };
  /** Runs page code in the document. */
  run(code: string): unknown;
  /** Stops taking the host's posts (the document is gone). */
  close(): void;
}

/**
 * Runs the document scripts of a `document` record as a new document at `uri` would: a context
 * whose chrome.webview posts to the runtime as this document (or as the frame `frame`), and
 * which gets what the host posts to it as message events.
 */
export function runDocument(recording: Recording, scripts: string[], uri: string, frame?: string): Document {
  const listeners: Array<(event: { data: unknown }) => void> = [];
  const posted: string[] = [];
  const native = { print: 0, fullScreen: 0 };
  const context = vm.createContext({});
  const window = vm.runInContext('globalThis', context) as Record<string, unknown>;
  window.window = window;
  // A frame's window is not its top.
  window.top = frame ? {} : window;
  window.CustomEvent = class {
    constructor(
      readonly type: string,
      readonly init: { detail: string },
    ) {}
  };
  window.dispatchEvent = () => true;
  window.print = () => {
    native.print += 1;
  };
  vm.runInContext(
    `globalThis.Element = class Element { requestFullscreen() { globalThis.__nativeFullScreen(); return Promise.resolve(); } };
     globalThis.HTMLElement = class HTMLElement extends Element {};
     globalThis.document = { documentElement: new HTMLElement(), body: new HTMLElement(), createElement: () => new HTMLElement() };
     if (!String.prototype.isWellFormed) String.prototype.isWellFormed = function () { return !/\\p{Cs}/u.test(this); };`,
    context,
  );
  window.__nativeFullScreen = () => {
    native.fullScreen += 1;
  };
  // The view this document belongs to: the last one made.
  const view = frame ? undefined : recording.all('controller-created').at(-1)?.view;
  const stop = recording.listen((event) => {
    if (event.event !== 'PostWebMessageAsJson') return;
    if (frame ? event.frame !== frame : event.frame !== undefined || event.on !== view) return;
    const data = JSON.parse(event.json as string) as unknown;
    for (const listener of listeners) listener({ data });
  });
  window.chrome = {
    webview: {
      postMessage: (message: unknown) => {
        posted.push(String(message));
        void recording.send({ op: 'post', text16: units(String(message)), source: uri, ...(frame ? { frame } : {}) });
      },
      addEventListener: (type: string, listener: (event: { data: unknown }) => void) => {
        if (type === 'message') listeners.push(listener);
      },
    },
  };
  for (const script of scripts) vm.runInContext(script, context);
  const host = window.__HORALIA_HOST__ as Document['host'];
  return {
    uri,
    host,
    posted,
    native,
    run: (code) => vm.runInContext(code, context),
    close: stop,
    call: async (message) => {
      if (!host) throw new Error('no bridge object in the document');
      const reply = await host.post(JSON.stringify(message));
      return JSON.parse(reply) as { resolved: boolean; value: unknown };
    },
  };
}

/** The scripts that run in the document a `document` record announces, by their ids. */
export function documentScripts(recording: Recording, document: Recorded): string[] {
  const ids = document.scripts as string[];
  return ids.map((id) => {
    const added = recording.all('AddScriptToExecuteOnDocumentCreated', (e) => e.id === id)[0];
    if (!added) throw new Error(`no script ${id}`);
    return added.script as string;
  });
}
