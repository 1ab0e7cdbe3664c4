// Windows programs under Wine on a private desktop (tests/gui/support/desktop.ts): a prefix of
// the desktop's own, made once with wineboot, and helpers to run a program in it.

import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { launch, requiredPath, waitFor, type Desktop, type Launched } from '../../../gui/support/desktop';

const run = promisify(execFile);

export interface Wine {
  readonly desktop: Desktop;
  readonly env: NodeJS.ProcessEnv;
  /** Starts a Windows program on the desktop. */
  start(exe: string, env?: NodeJS.ProcessEnv): Launched;
  /** Runs Wine's reg.exe in the prefix, e.g. ['add', key, '/v', name, ...]. */
  reg(args: string[]): Promise<void>;
  /** Runs a Windows program to its end, without a display; its status and output. */
  runToEnd(exe: string, env?: NodeJS.ProcessEnv): Promise<{ code: number; stdout: string; stderr: string }>;
}

export async function startWine(desktop: Desktop): Promise<Wine> {
  const wine64 = requiredPath('HORALIA_WINE64');
  const env: NodeJS.ProcessEnv = {
    ...desktop.env,
    WINEPREFIX: join(desktop.root, 'wine'),
    WINEARCH: 'win64',
    WINEDEBUG: '-all',
    // No installer dialogs for Wine's own .NET and HTML engines.
    WINEDLLOVERRIDES: 'mscoree,mshtml=',
  };
  await run(wine64, ['wineboot', '--init'], { env: { ...env, DISPLAY: '' }, timeout: 180_000 });
  await run(join(wine64, '..', 'wineserver'), ['-w'], { env, timeout: 60_000 }).catch(() => undefined);
  return {
    desktop,
    env,
    reg: async (args) => {
      await run(wine64, ['reg', ...args], { env, timeout: 60_000 });
    },
    start: (exe, extra = {}) => launch(desktop, wine64, { args: [exe], env: { ...env, ...extra } }),
    runToEnd: (exe, extra = {}) =>
      new Promise((resolve) => {
        execFile(wine64, [exe], { env: { ...env, DISPLAY: '', ...extra }, timeout: 120_000 }, (error, stdout, stderr) => {
          const code = error && typeof (error as { code?: unknown }).code === 'number' ? (error as { code: number }).code : 0;
          resolve({ code, stdout, stderr });
        });
      }),
  };
}

/** The id of the visible top-level X window that Wine made for the window titled `title`. */
export function windowTitled(desktop: Desktop, title: string, program: Launched): Promise<string> {
  return waitFor(`the window "${title}"`, async () => {
    if (program.proc.exitCode !== null) throw new Error(`the program ended with ${program.proc.exitCode}: ${program.stderr()}`);
    try {
      const ids = await desktop.x('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]);
      return ids.trim().split('\n')[0] || undefined;
    } catch {
      return undefined;
    }
  });
}
