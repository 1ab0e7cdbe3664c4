import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { test } from 'vitest';
import { geometry, launch, startDesktop } from './support/desktop';
const run = promisify(execFile);
function stat(pid: string) { const s = readFileSync(`/proc/${pid}/stat`, 'utf8'); const name = s.slice(s.indexOf('(') + 1, s.lastIndexOf(')')); const f = s.slice(s.lastIndexOf(')') + 2).split(' '); return { name, ppid: f[1], cpu: Number(f[11]) + Number(f[12]) }; }
function tree(root: string) { const all = readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map((pid) => { try { return { pid, ...stat(pid) }; } catch { return undefined; } }).filter(Boolean) as { pid: string; name: string; ppid: string; cpu: number }[]; const out = new Set([root]); let grew = true; while (grew) { grew = false; for (const p of all) if (out.has(p.ppid) && !out.has(p.pid)) { out.add(p.pid); grew = true; } } return all.filter((p) => out.has(p.pid)); }
test('probe', async () => {
  const desktop = await startDesktop();
  try {
    const app = launch(desktop, process.env.HORALIA_APP_BIN!, { env: { ...desktop.env } });
    const id = await app.windowId();
    await new Promise((r) => setTimeout(r, 15000));
    const a = tree(String(app.proc.pid));
    await new Promise((r) => setTimeout(r, 10000));
    const b = tree(String(app.proc.pid));
    writeFileSync('/tmp/cpu.txt', b.map((p) => `${p.pid} ${p.name} ${((p.cpu - (a.find((q) => q.pid === p.pid)?.cpu ?? 0)) / 10).toFixed(1)}%`).join('\n') + '\n');
    const area = await geometry(desktop, id);
    await run('import', ['-window', 'root', '-crop', `700x670+${area.x}+${area.y}`, '/tmp/probe.png'], { env: desktop.env });
  } finally { try { await desktop.stop(); } catch {} }
}, 200000);
