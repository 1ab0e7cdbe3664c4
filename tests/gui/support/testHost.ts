// Drives the test host's page: each step goes to the page as one JSON line on the host's
// standard input; the page runs it through the real bridge and reports the outcome as one JSON
// line on the host's standard output.

import { launch, type Desktop, type Launched, waitFor } from './desktop';

export interface Report {
  id: string;
  resolved?: boolean;
  value?: unknown;
  reasonType?: string;
  event?: string;
  payload?: unknown;
}

export class TestHostSession {
  readonly reports: Report[] = [];
  private nextId = 1;
  private waiting = new Map<string, (report: Report) => void>();

  private constructor(readonly program: Launched) {
    let pending = '';
    program.proc.stdout!.on('data', (chunk: Buffer) => {
      pending += chunk.toString();
      let end: number;
      while ((end = pending.indexOf('\n')) >= 0) {
        const line = pending.slice(0, end);
        pending = pending.slice(end + 1);
        this.receive(line);
      }
    });
  }

  /** Launches the test host and waits for its page's first report (`ready`). */
  static async start(
    desktop: Desktop,
    bin: string,
    env: NodeJS.ProcessEnv = {},
  ): Promise<{ session: TestHostSession; ready: Report; windowId: string }> {
    const program = launch(desktop, bin, { env: { ...desktop.env, ...env } });
    const session = new TestHostSession(program);
    const windowId = await program.windowId();
    const ready = await session.report('ready');
    return { session, ready, windowId };
  }

  private receive(line: string) {
    let report: Report;
    try {
      report = JSON.parse(line) as Report;
    } catch {
      return; // not one of the page's reports
    }
    this.reports.push(report);
    this.waiting.get(report.id)?.(report);
  }

  /** The report with this id, now or once it arrives. */
  report(id: string, timeoutMs = 60_000): Promise<Report> {
    const known = this.reports.find((report) => report.id === id);
    if (known) return Promise.resolve(known);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`no report ${id}; host stderr: ${this.program.stderr()}`));
      }, timeoutMs);
      this.waiting.set(id, (report) => {
        clearTimeout(timer);
        this.waiting.delete(id);
        resolve(report);
      });
    });
  }

  /** Runs one step on the page and resolves with its report. */
  step(step: Record<string, unknown> & { do: string }, timeoutMs?: number): Promise<Report> {
    const id = `step-${this.nextId++}`;
    this.program.proc.stdin!.write(`${JSON.stringify({ ...step, id })}\n`);
    return this.report(id, timeoutMs);
  }

  /** The host events the page has reported so far (after a `listen` step). */
  events(name: string): Report[] {
    return this.reports.filter((report) => report.id === 'event' && report.event === name);
  }

  waitForEvent(name: string, count = 1): Promise<Report[]> {
    return waitFor(`${count} ${name} event(s)`, () => {
      const seen = this.events(name);
      return seen.length >= count ? seen : undefined;
    });
  }
}
