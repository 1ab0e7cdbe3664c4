// The window on a display scaled to 150% (144 DPI): its sizes are device-independent pixels
// times the scale, the least size too.

import { afterAll, beforeAll, expect, it } from 'vitest';
import { geometry, requiredPath, startDesktop, waitFor, type Desktop } from '../../gui/support/desktop';
import { runDocumentScript, StandIn, type Page } from './support/standIn';
import { startWine, windowTitled, type Wine } from './support/wine';

let desktop: Desktop;
let wine: Wine;
let standIn: StandIn;
let windowId: string;
let page: Page;

beforeAll(async () => {
  desktop = await startDesktop('1920x1200x24');
  wine = await startWine(desktop);
  await wine.reg(['add', 'HKCU\\Control Panel\\Desktop', '/v', 'LogPixels', '/t', 'REG_DWORD', '/d', '144', '/f']);
  standIn = new StandIn(wine.start(requiredPath('HORALIA_STAND_IN_HOST_EXE')));
  const created = await standIn.next('created');
  windowId = await windowTitled(desktop, 'Horalia', standIn.program);
  page = runDocumentScript(standIn, created.script as string, 'horalia://localhost/index.html');
});

afterAll(async () => {
  await desktop?.stop();
});

it('opens a 1050 by 1005 client at 150%, and keeps at least 600 by 900', async () => {
  await waitFor('the client size', async () => {
    const { width, height } = await geometry(desktop, windowId);
    return width === 1050 && height === 1005 ? true : undefined;
  });
  await standIn.next('bounds', (e) => e.width === 1050 && e.height === 1005);
  expect(await page.call({ kind: 'window', label: 'main', operation: 'scaleFactor' })).toEqual({ resolved: true, value: 1.5 });
  await desktop.x('xdotool', ['windowsize', windowId, '200', '200']);
  await waitFor('the least client', async () => {
    const size = (await page.call({ kind: 'window', label: 'main', operation: 'innerSize' })).value;
    return JSON.stringify(size) === JSON.stringify({ width: 600, height: 900 }) ? true : undefined;
  });
});
