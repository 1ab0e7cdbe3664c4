// horalia.exe as built, under Wine, which has no web view runtime: what it is made of, and how it
// ends when its web view cannot be had. And the stand-in host's start-up failures, which take
// the same road out.

import { execFile } from 'node:child_process';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { requiredPath, startDesktop, type Desktop } from '../../gui/support/desktop';
import { startWine, type Wine } from './support/wine';

const run = promisify(execFile);

let desktop: Desktop;
let wine: Wine;

beforeAll(async () => {
  desktop = await startDesktop();
  wine = await startWine(desktop);
});

afterAll(async () => {
  await desktop?.stop();
});

describe('horalia.exe', () => {
  it('is a 64-bit program of the graphical subsystem that imports only system libraries', async () => {
    const { stdout } = await run('x86_64-w64-mingw32-objdump', ['-p', requiredPath('HORALIA_EXE')], { maxBuffer: 16 * 1024 * 1024 });
    expect(stdout).toMatch(/^Magic\s+020b\s+\(PE32\+\)/m);
    expect(stdout).toMatch(/^Subsystem\s+00000002\s+\(Windows GUI\)/m);
    const imports = [...stdout.matchAll(/DLL Name: (\S+)/g)].map((m) => m[1]!.toLowerCase());
    expect(imports).not.toContain('webview2loader.dll');
    for (const name of imports) expect(name, name).not.toMatch(/^lib|webview/);
  });

  it('carries its icon group 32512, icon 1, version 1 and manifest 1 in U.S. English', async () => {
    const { stdout } = await run('wrestool', ['-l', requiredPath('HORALIA_EXE')]);
    for (const resource of ['--type=14 --name=32512 --language=1033', '--type=3 --name=1 --language=1033', '--type=16 --name=1 --language=1033', '--type=24 --name=1 --language=1033']) {
      expect(stdout, resource).toContain(resource);
    }
  });

  // Each case is a folder of its own holding horalia.exe and what it finds beside it.
  const cases: Array<{ why: string; loader: 'real' | 'none' | 'garbage'; line: RegExp }> = [
    { why: 'no web view runtime', loader: 'real', line: /^running Horalia failed: the Microsoft Edge WebView2 Runtime is not installed/ },
    { why: 'no loader beside it', loader: 'none', line: /^running Horalia failed: the web view's loader WebView2Loader\.dll is missing/ },
    { why: 'a broken loader', loader: 'garbage', line: /^running Horalia failed: the web view's loader WebView2Loader\.dll cannot be loaded/ },
  ];
  for (const { why, loader, line } of cases) {
    it(`ends with status 101 and one line on standard error with ${why}`, async () => {
      const folder = join(desktop.root, `case-${loader}`);
      mkdirSync(folder, { recursive: true });
      const exe = join(folder, 'horalia.exe');
      copyFileSync(requiredPath('HORALIA_EXE'), exe);
      const builtLoader = join(dirname(requiredPath('HORALIA_EXE')), 'WebView2Loader.dll');
      if (loader === 'real') copyFileSync(builtLoader, join(folder, basename(builtLoader)));
      if (loader === 'garbage') writeFileSync(join(folder, 'WebView2Loader.dll'), 'not a library\n');
      const result = await wine.runToEnd(exe);
      expect(result.code).toBe(101);
      const lines = result.stderr.replace(/\r\n/g, '\n').split('\n').filter((l) => l !== '');
      expect(lines).toHaveLength(1);
      expect(lines[0]).toMatch(line);
      expect(result.stdout).toBe('');
    });
  }
});

describe('the shell at start-up', () => {
  const cases: Array<{ why: string; env: NodeJS.ProcessEnv; display: boolean; line: RegExp }> = [
    { why: 'the runtime is missing', env: { HORALIA_STAND_IN_FAIL: 'runtime' }, display: true, line: /the stand-in runtime is not installed$/ },
    { why: 'the web view cannot be made', env: { HORALIA_STAND_IN_FAIL: 'create' }, display: true, line: /the web view could not be created: the stand-in engine was told to fail$/ },
    { why: 'the window cannot be made (no display)', env: {}, display: false, line: /the window could not be created/ },
  ];
  for (const { why, env, display, line } of cases) {
    it(`ends with status 101 and one line when ${why}`, async () => {
      const exe = requiredPath('HORALIA_STAND_IN_HOST_EXE');
      const result = display
        ? await (async () => {
            const program = wine.start(exe, env);
            program.proc.stdin!.end();
            const exit = await program.exit;
            return { code: exit.code, stderr: program.stderr() };
          })()
        : await wine.runToEnd(exe, env);
      expect(result.code).toBe(101);
      const lines = result.stderr.replace(/\r\n/g, '\n').split('\n').filter((l) => l !== '');
      expect(lines).toHaveLength(1);
      expect(lines[0]).toMatch(/^running the stand-in host failed: /);
      expect(lines[0]).toMatch(line);
    });
  }
});
