// Drives the converter screen of the product window as a person would: X pointer and keyboard,
// the CLIPBOARD selection read back with xclip.

import { screenshot, waitFor, type Desktop } from './desktop';

export interface Area {
  x: number;
  y: number;
  width: number;
  height: number;
}

// Corner buttons are fixed 0.75rem from the viewport's corners and 24px wide, whatever the engine
// makes of the rest of the layout; everything else is reached with the keyboard.
export const RESET_AT = { x: 24, y: 24 };
export const PIN_AT = { x: 700 - 24, y: 24 };

/** The page's own background, as it paints the window. */
export const PAGE_BACKGROUND = [0x08, 0x09, 0x0d];

export function screenDriver(desktop: Desktop, area: Area) {
  const xdotool = (...args: string[]) => desktop.x('xdotool', args);
  const clickAt = (at: { x: number; y: number }, button = '1') =>
    xdotool('mousemove', `${area.x + at.x}`, `${area.y + at.y}`, 'click', button);
  const press = (...keys: string[]) => xdotool('key', '--delay', '60', ...keys);
  return {
    xdotool,
    clickAt,
    press,
    async clipboard(): Promise<string> {
      try {
        return await desktop.x('xclip', ['-o', '-selection', 'clipboard']);
      } catch {
        return ''; // nothing owns the selection yet
      }
    },
    /** Replaces the focused field's text with `text`, key by key. */
    async typeInFocused(text: string) {
      await press('ctrl+a', 'BackSpace');
      await xdotool('type', '--delay', '60', text);
    },
    /** Clicks the corner reset, which also puts the keyboard's starting point at the top. */
    async resetAndFocusYear() {
      await clickAt(RESET_AT);
      await press('Tab', 'Tab'); // the pin, then "Año"
    },
    /** Waits for the page itself: its background in the corner and the pin icon drawn on it. */
    waitForScreen(timeoutMs = 90_000) {
      return waitFor(
        'the screen to paint',
        async () => {
          const shot = await screenshot(desktop);
          if (shot.pixel(area.x + 2, area.y + area.height - 3).join() !== PAGE_BACKGROUND.join()) return undefined;
          for (let dx = -8; dx <= 8; dx++) {
            const [r, g, b] = shot.pixel(area.x + PIN_AT.x + dx, area.y + PIN_AT.y);
            if (r > 100 && g > 100 && b > 100) return true;
          }
          return undefined;
        },
        timeoutMs,
        500,
      );
    },
  };
}
