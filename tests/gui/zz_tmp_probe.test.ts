import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { test } from 'vitest';
import { geometry, launch, startDesktop, screenshot, waitFor } from './support/desktop';
const run = promisify(execFile);
test('probe', async () => {
  const desktop = await startDesktop();
  try {
    const app = launch(desktop, '/work/main/out/screen/host/horalia', { env: { ...desktop.env, TZ: 'America/New_York' } });
    const id = await app.windowId();
    const area = await geometry(desktop, id);
    await waitFor('paint', async () => { const s = await screenshot(desktop); if (s.pixel(area.x+2, area.y+area.height-3).join() !== '8,9,13') return undefined; for (let dx=-8; dx<=8; dx++) { const [r]=s.pixel(area.x+676+dx, area.y+24); if (r>100) return true; } return undefined; }, 90000, 500);
    const x = (args: string[]) => desktop.x('xdotool', args);
    await x(['mousemove', String(area.x + 350), String(area.y + 520), 'click', '1']);
    await x(['key', 'Tab', 'Tab', 'Tab']);
    await x(['key', 'ctrl+a']); await x(['type', '1111']);
    await x(['key', 'Tab']); await x(['key', 'ctrl+a']); await x(['type', '2']);
    await new Promise((r) => setTimeout(r, 1000));
    await run('import', ['-window', 'root', '-crop', `700x670+${area.x}+${area.y}`, '/tmp/probe.png'], { env: desktop.env });
  } finally {
    try { await desktop.stop(); } catch {}
  }
}, 200000);
