// Debian's Firefox ESR, headless, over WebDriver BiDi through puppeteer-core: never a downloaded
// browser. Each launch gets a throwaway profile of its own, removed again when the browser closes,
// and its own time zone: Firefox takes local time from TZ when it starts.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer, { type Browser } from 'puppeteer-core';

export const FIREFOX_PATH = '/usr/bin/firefox-esr';

/**
 * What the profile changes from a fresh one. The clipboard's write needs only the click that
 * starts it; reading it back, which only the tests do, would otherwise ask through a paste menu.
 * The form hints are in one language whatever the machine's. Nothing turns picture-in-picture
 * on: a person's Firefox has it as it comes.
 */
export const FIREFOX_PREFS: Readonly<Record<string, unknown>> = {
  'dom.events.testing.asyncClipboard': true,
  'intl.locale.requested': 'en-US',
};

export interface Firefox {
  browser: Browser;
  /** Closes the browser and removes its profile. */
  close: () => Promise<void>;
}

export async function launchFirefox(options: { timeZone?: string } = {}): Promise<Firefox> {
  const profile = await mkdtemp(join(tmpdir(), 'horalia-firefox-'));
  const env: Record<string, string | undefined> = { ...process.env, TZ: options.timeZone ?? 'UTC' };
  let browser: Browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: FIREFOX_PATH,
      headless: true,
      userDataDir: profile,
      extraPrefsFirefox: { ...FIREFOX_PREFS },
      env,
      defaultViewport: null,
    });
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
