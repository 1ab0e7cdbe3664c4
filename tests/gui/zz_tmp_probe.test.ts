import { readFileSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { test } from 'vitest';
import { launch, startDesktop } from './support/desktop';
function ticks(pids: string[]) { return pids.reduce((sum, pid) => { try { const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' '); return sum + Number(f[11]) + Number(f[12]); } catch { return sum; } }, 0); }
test('probe', async () => {
  const desktop = await startDesktop();
  try {
    const app = launch(desktop, process.env.HORALIA_APP_BIN!, { env: { ...desktop.env } });
    await app.windowId();
    await new Promise((r) => setTimeout(r, 15000));
    const pids = execFileSync('pgrep', ['-f', 'WebKit|horalia']).toString().trim().split('\n');
    const mine = pids.filter((p) => { try { return readFileSync(`/proc/${p}/environ`, 'utf8').includes(desktop.display.slice(1)) || true; } catch { return false; } });
    const t0 = ticks([String(app.proc.pid)]); const w0 = ticks(mine);
    await new Promise((r) => setTimeout(r, 10000));
    const t1 = ticks([String(app.proc.pid)]); const w1 = ticks(mine);
    writeFileSync('/tmp/cpu.txt', `ui ${(t1 - t0) / 10}% of a core; all webkit+horalia ${(w1 - w0) / 10}% (pids ${mine.join(',')})\n`);
  } finally { try { await desktop.stop(); } catch {} }
}, 200000);
