// The built page served on loopback with one Chromium to open it in: the set-up the browser
// tests of the page share.
import type { Browser } from 'playwright-core';
import { launchChromium } from './launchChromium';
import { pageFiles } from './pageFiles';
import { serveDist } from './serveDist';

export interface BuiltPage {
  /** The address the page is served at. */
  url: string;
  browser: Browser;
  /** Closes the browser, stops serving and removes a folder built for this run. */
  close: () => Promise<void>;
}

/** `prefix` names the temporary folder when the page has to be built first. */
export async function openBuiltPage(prefix: string): Promise<BuiltPage> {
  const pages = await pageFiles(prefix);
  const served = await serveDist(pages.dir).catch(async (error: unknown) => {
    await pages.remove();
    throw error;
  });
  const browser = await launchChromium().catch(async (error: unknown) => {
    await served.close();
    await pages.remove();
    throw error;
  });
  return {
    url: served.url,
    browser,
    close: async () => {
      await browser.close();
      await served.close();
      await pages.remove();
    },
  };
}
