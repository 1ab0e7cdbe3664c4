// A session bus and the accessibility bus on a test desktop, and a listener on it that hears what
// applications announce, as a screen reader does.

import { join } from 'node:path';
import { launch, waitFor, type Desktop, type Launched } from './desktop';

export interface AccessibilityBus {
  /** The desktop's environment plus the session bus address: start programs with it. */
  env: NodeJS.ProcessEnv;
  /** Texts announced so far (newly added alerts), oldest first. */
  announced(): string[];
  /** The named objects read in the applications' trees, as "role: name". */
  named(): string[];
  /** Waits until `text` has been announced after the `after`-th announcement. */
  waitForAnnouncement(text: string, after?: number): Promise<void>;
}

function linesOf(program: Launched): () => string[] {
  return () =>
    program
      .stdout()
      .split('\n')
      .filter((line) => line.trim() !== '');
}

export async function startAccessibilityBus(desktop: Desktop): Promise<AccessibilityBus> {
  const session = launch(desktop, 'dbus-daemon', { args: ['--session', '--nofork', '--print-address=1'] });
  const address = await waitFor('the session bus address', () => linesOf(session)()[0], 20_000);
  const env = { ...desktop.env, DBUS_SESSION_BUS_ADDRESS: address };
  // The bus launcher starts the accessibility bus at once and tells applications it is on.
  launch(desktop, '/usr/libexec/at-spi-bus-launcher', {
    env,
    args: ['--launch-immediately', '--a11y=1'],
  });
  const listener = launch(desktop, '/usr/bin/python3', {
    env,
    args: [join(import.meta.dirname, 'atspi_listener.py')],
  });
  const lines = linesOf(listener);
  await waitFor(
    'the accessibility listener',
    () => {
      if (listener.proc.exitCode !== null) throw new Error(`listener ended: ${listener.stderr()}`);
      return lines().some((line) => line.includes('"ready"')) ? true : undefined;
    },
    30_000,
  );
  const announced = () =>
    lines()
      .map((line) => JSON.parse(line) as { text?: string })
      .filter((line) => typeof line.text === 'string')
      .map((line) => line.text!);
  const named = () =>
    lines()
      .map((line) => JSON.parse(line) as { named?: string; role?: string })
      .filter((line) => typeof line.named === 'string')
      .map((line) => `${line.role}: ${line.named}`);
  return {
    env,
    announced,
    named,
    waitForAnnouncement: async (text, after = 0) => {
      try {
        await waitFor(`the announcement "${text}"`, () => (announced().slice(after).includes(text) ? true : undefined), 30_000);
      } catch (error) {
        throw new Error(`${(error as Error).message}; heard: ${lines().join(' ')}; ${listener.stderr()}`);
      }
    },
  };
}
