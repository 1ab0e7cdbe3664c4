// The desktop layout in a browser: the page shows its host-only controls when the host's bridge
// object is there before any page script runs. This stand-in answers every call with success.
import type { BrowserContext } from 'playwright-core';

export async function emulateDesktopHost(context: BrowserContext): Promise<void> {
  await context.addInitScript(() => {
    Object.defineProperty(window, '__HORALIA_HOST__', {
      value: Object.freeze({
        windowLabel: 'main',
        windowLabels: Object.freeze(['main']),
        post: async () => JSON.stringify({ resolved: true, value: null }),
      }),
    });
  });
}
