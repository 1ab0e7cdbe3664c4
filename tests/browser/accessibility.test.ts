// The built page for people who use assistive technology or settings of their own, in Debian's
// Chromium: axe-core's rules, the announcer, keyboard focus, the media features for motion,
// contrast and forced colours, and zoomed or narrow viewports.
import { createRequire } from 'node:module';
import type { BrowserContextOptions, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  colourAt,
  decodePng,
  emulateDesktopHost,
  field,
  openBuiltPage,
  pixelAt,
  serveDist,
  typeInto,
  type BuiltPage,
} from './support';

const VIEWPORT = { width: 700, height: 670 };
const AXE_SCRIPT = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let built: BuiltPage;

beforeAll(async () => {
  built = await openBuiltPage('horalia-a11y-dist-');
});

afterAll(async () => {
  await built?.close();
});

interface Open {
  page: Page;
  close: () => Promise<void>;
}

async function openPage(options: BrowserContextOptions & { desktop?: boolean } = {}): Promise<Open> {
  const { desktop, ...contextOptions } = options;
  const context = await built.browser.newContext({
    viewport: VIEWPORT,
    timezoneId: 'America/New_York',
    permissions: ['clipboard-read', 'clipboard-write'],
    ...contextOptions,
  });
  if (desktop) await emulateDesktopHost(context);
  const page = await context.newPage();
  await page.goto(built.url);
  await page.getByRole('heading', { name: 'Fecha » Timestamp' }).waitFor();
  return { page, close: () => context.close() };
}

/** axe-core's violations, every rule but the experimental ones (best practices included). */
async function axeViolations(page: Page): Promise<string[]> {
  await page.addScriptTag({ path: AXE_SCRIPT });
  const violations = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (context: Document) => Promise<{ violations: { id: string; nodes: { target: unknown }[] }[] }> } }).axe;
    const results = await axe.run(document);
    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => JSON.stringify(n.target)).join(' ')}`);
  });
  return violations;
}

/** WCAG relative luminance of an sRGB colour. */
function luminance([r, g, b]: readonly number[]): number {
  const channel = (c: number) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r!) + 0.7152 * channel(g!) + 0.0722 * channel(b!);
}

function contrast(a: readonly number[], b: readonly number[]): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light! + 0.05) / (dark! + 0.05);
}

function rgb(text: string): number[] {
  const match = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(text);
  if (!match) throw new Error(`not an rgb colour: ${text}`);
  return match.slice(1, 4).map(Number);
}

/**
 * The lowest contrast of each text against what lies behind it: the text's colour against every
 * pixel of its box in a picture taken with those texts made transparent.
 */
async function textContrasts(page: Page, targets: Record<string, string>): Promise<Record<string, number>> {
  const measured: Record<string, number> = {};
  const colours: Record<string, number[]> = {};
  const boxes: Record<string, { x: number; y: number; width: number; height: number }[]> = {};
  for (const [name, selector] of Object.entries(targets)) {
    const placeholder = selector.endsWith('::placeholder');
    const element = selector.replace('::placeholder', '');
    const locator = page.locator(element);
    colours[name] = rgb(
      await locator.first().evaluate(
        (node, pseudo) => getComputedStyle(node, pseudo ? '::placeholder' : null).color,
        placeholder,
      ),
    );
    // The glyphs' line boxes; a placeholder's are the input's own.
    boxes[name] = (
      await locator.evaluateAll(
        (nodes, pseudo) =>
          nodes.flatMap((node) => {
            const range = document.createRange();
            range.selectNodeContents(node);
            const rects = pseudo ? [node.getBoundingClientRect()] : [...range.getClientRects()];
            return rects.map((r) => ({ x: r.x, y: r.y, width: r.width, height: r.height }));
          }),
        placeholder,
      )
    ).filter((box) => box.width >= 1 && box.height >= 1);
  }
  const hide = await page.addStyleTag({
    content: `${Object.values(targets).join(', ')} { color: transparent !important; }`,
  });
  const png = await page.screenshot({ animations: 'disabled', caret: 'hide' });
  await hide.evaluate((style) => (style as Element).remove());
  const pixels = await decodePng(page, png);
  for (const name of Object.keys(targets)) {
    let best: [number, number, number] = [0, 0, 0];
    let bestSum = -1;
    for (const box of boxes[name]!) {
      const [left, top] = [Math.round(box.x), Math.round(box.y)];
      for (let y = top; y < top + Math.round(box.height); y++) {
        for (let x = left; x < left + Math.round(box.width); x++) {
          const colour = colourAt(pixels, x, y);
          const sum = colour[0] + colour[1] + colour[2];
          if (sum > bestSum) {
            bestSum = sum;
            best = colour;
          }
        }
      }
    }
    const brightest = best;
    // Every text here is lighter than the page behind it: the lightest background is the worst.
    measured[name] = contrast(colours[name]!, brightest);
  }
  return measured;
}

const CONTRAST_TARGETS = {
  footer: '.footer-line',
  separators: '.field-separator',
  labels: '.number-field-label',
  placeholders: '.number-field-input:placeholder-shown::placeholder',
};

describe('axe-core', () => {
  it.each([
    { layout: 'web version', desktop: false },
    { layout: 'desktop layout', desktop: true },
  ])('finds no violation in the $layout, at start and while announcing', async ({ desktop }) => {
    const { page, close } = await openPage({ desktop });
    expect(await axeViolations(page)).toEqual([]);
    await typeInto(page, 'Timestamp', '1710055800000');
    await field(page, 'Timestamp').press('Enter');
    await page.getByRole('alert').waitFor();
    expect(await axeViolations(page)).toEqual([]);
    await close();
  });
});

describe.runIf(process.env.HORALIA_DIST_WEB)('axe-core on the installable web build', () => {
  it('finds no violation where the browser can float the converter and the pin shows', async () => {
    const web = await serveDist(process.env.HORALIA_DIST_WEB!);
    const context = await built.browser.newContext({ viewport: VIEWPORT, serviceWorkers: 'block' });
    // A browser with picture-in-picture windows; none is opened here.
    await context.addInitScript(() => {
      Object.defineProperty(window, 'documentPictureInPicture', {
        value: { requestWindow: () => new Promise(() => {}) },
      });
    });
    try {
      const page = await context.newPage();
      await page.goto(web.url);
      await page.getByRole('button', { name: 'Fijar ventana' }).waitFor();
      expect(await axeViolations(page)).toEqual([]);
    } finally {
      await context.close();
      await web.close();
    }
  });
});

describe('structure and announcements', () => {
  it('names the page parts and announces results and copies in one hidden alert', async () => {
    const { page, close } = await openPage();
    await expect(page.getByRole('main').count()).resolves.toBe(1);
    const title = page.getByRole('heading', { level: 1, name: 'Horalia' });
    expect(await title.evaluate((node) => node.getBoundingClientRect().width)).toBeLessThanOrEqual(1);
    expect(await page.getByRole('form', { name: 'Fecha » Timestamp' }).count()).toBe(1);
    expect(await page.getByRole('form', { name: 'Timestamp » Fecha' }).count()).toBe(1);
    expect(await page.getByRole('group', { name: 'Resultado en fecha' }).textContent()).toBe('');
    expect(await page.getByRole('alert').count()).toBe(0);

    await typeInto(page, 'Timestamp', '1710055800000');
    await field(page, 'Timestamp').press('Enter');
    await expect(page.getByRole('alert').textContent()).resolves.toBe('Fecha: 2024-03-10 03:30:00');
    for (const [name, text] of [
      ['Año', '2024'],
      ['Mes', '3'],
      ['Día', '10'],
      ['Hora', '3'],
      ['Min', '30'],
      ['Seg', '0'],
    ] as const) {
      await typeInto(page, name, text);
    }
    await field(page, 'Seg').press('Enter');
    await expect(page.getByRole('alert').textContent()).resolves.toBe('Timestamp: 1710055800000');
    expect(await page.getByRole('group', { name: 'Resultado en milisegundos' }).textContent()).toBe('1710055800000');
    await page.getByRole('button', { name: 'Copiar' }).first().click();
    await expect(page.getByRole('alert').textContent()).resolves.toBe('Copiado');
    // The alert never shows.
    const box = await page.getByRole('alert').evaluate((node) => node.parentElement!.getBoundingClientRect());
    expect(box.width * box.height).toBeLessThanOrEqual(1);
    await close();
  });
});

describe('keyboard focus', () => {
  const BUTTONS = ['Restablecer', 'Convertir', 'Copiar'];

  it('rings each button reached with Tab, at 3:1 or more against the page behind it', async () => {
    const { page, close } = await openPage();
    const before = await page.screenshot({ animations: 'disabled' });
    const seen = new Set<string>();
    for (let i = 0; i < 13; i++) {
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => {
        const node = document.activeElement as HTMLElement;
        const style = getComputedStyle(node);
        const box = node.getBoundingClientRect();
        return {
          tag: node.tagName,
          name: node.getAttribute('aria-label') ?? '',
          visible: node.matches(':focus-visible'),
          outline: { style: style.outlineStyle, width: parseFloat(style.outlineWidth), color: style.outlineColor, offset: parseFloat(style.outlineOffset) },
          box: { x: box.x, y: box.y, width: box.width, height: box.height },
        };
      });
      if (focused.tag !== 'BUTTON') continue;
      seen.add(focused.name);
      expect(focused.visible).toBe(true);
      expect(focused.outline.style).toBe('solid');
      expect(focused.outline.width).toBeGreaterThanOrEqual(2);
      // Where the ring is drawn, left of the button, as the page looked before.
      const ringX = Math.round(focused.box.x - focused.outline.offset - focused.outline.width / 2);
      const ringY = Math.round(focused.box.y + focused.box.height / 2);
      const behind = await pixelAt(page, before, ringX, ringY);
      expect(contrast(rgb(focused.outline.color), behind)).toBeGreaterThanOrEqual(3);
    }
    expect([...seen].sort()).toEqual(BUTTONS.sort());
    await close();
  });

  it('shows no ring after a mouse click, and the fields keep their look when focused', async () => {
    const { page, close } = await openPage();
    for (const name of ['Restablecer', 'Copiar', 'Convertir']) {
      const button = page.getByRole('button', { name }).first();
      await button.click();
      expect(await button.evaluate((node) => node === document.activeElement && getComputedStyle(node).outlineStyle)).toBe('none');
    }
    const input = field(page, 'Timestamp');
    const rest = await input.screenshot({ animations: 'disabled' });
    await input.focus();
    expect(await input.evaluate((node) => getComputedStyle(node).outlineColor)).toBe('rgba(0, 0, 0, 0)');
    expect((await input.screenshot({ animations: 'disabled', caret: 'hide' })).equals(rest)).toBe(true);
    await close();
  });
});

describe("the user's own settings", () => {
  it('stops the rims under reduced motion and keeps their gradient', async () => {
    for (const [reducedMotion, turning] of [
      ['no-preference', true],
      ['reduce', false],
    ] as const) {
      const { page, close } = await openPage({ reducedMotion });
      const rims = await page.locator('.convert-button-rim').evaluateAll((nodes) =>
        nodes.map((node) => ({
          animations: node.getAnimations().length,
          name: getComputedStyle(node).animationName,
          gradient: getComputedStyle(node).backgroundImage,
        })),
      );
      expect(rims).toHaveLength(2);
      for (const rim of rims) {
        expect(rim.animations).toBe(turning ? 1 : 0);
        expect(rim.name).toBe(turning ? 'spin' : 'none');
        expect(rim.gradient).toMatch(/^conic-gradient/);
      }
      await close();
    }
  });

  it('raises footer, separators, labels and placeholders to 4.5:1 under more contrast', async () => {
    const measure = async (contrastSetting: 'no-preference' | 'more') => {
      const { page, close } = await openPage({ contrast: contrastSetting });
      await typeInto(page, 'Año', ''); // shows the "YYYY" placeholder as well
      // No focus ring or hover in the picture.
      await page.evaluate(() => (document.activeElement as HTMLElement).blur());
      await page.mouse.move(0, VIEWPORT.height - 1);
      const ratios = await textContrasts(page, CONTRAST_TARGETS);
      await close();
      return ratios;
    };
    const plain = await measure('no-preference');
    // The default look is as dim as it was: the measurement sees the difference.
    expect(plain.footer).toBeLessThan(2);
    expect(plain.separators).toBeLessThan(4.5);
    const more = await measure('more');
    for (const [name, ratio] of Object.entries(more)) {
      expect({ name, passes: ratio >= 4.5, ratio }).toEqual({ name, passes: true, ratio });
    }
  });

  it('shows focus on fields under more contrast', async () => {
    const { page, close } = await openPage({ contrast: 'more' });
    await page.keyboard.press('Tab'); // the reset
    await page.keyboard.press('Tab'); // "Año"
    const outline = await field(page, 'Año').evaluate((node) => {
      const style = getComputedStyle(node);
      return { style: style.outlineStyle, color: style.outlineColor, visible: node.matches(':focus-visible') };
    });
    expect(outline.visible).toBe(true);
    expect(outline.style).toBe('solid');
    expect(contrast(rgb(outline.color), [8, 9, 13])).toBeGreaterThanOrEqual(3);
    await close();
  });

  it('keeps the convert buttons framed and focus visible in forced colours', async () => {
    const { page, close } = await openPage({ forcedColors: 'active' });
    const frames = await page.locator('.convert-button').evaluateAll((nodes) =>
      nodes.map((node) => {
        const style = getComputedStyle(node);
        return { style: style.borderTopStyle, width: style.borderTopWidth, color: style.borderTopColor };
      }),
    );
    expect(frames).toHaveLength(2);
    for (const frame of frames) {
      expect(frame.style).toBe('solid');
      expect(frame.width).toBe('1px');
      expect(frame.color).not.toBe('rgba(0, 0, 0, 0)');
    }
    // The web version's twelve tab stops: the reset, seven fields, two convert and two copy buttons.
    const focusedOutlines: string[] = [];
    for (let i = 0; i < 12; i++) {
      await page.keyboard.press('Tab');
      focusedOutlines.push(
        await page.evaluate(() => {
          const style = getComputedStyle(document.activeElement!);
          return style.outlineStyle !== 'none' && style.outlineColor !== 'rgba(0, 0, 0, 0)' ? 'ring' : 'none';
        }),
      );
    }
    expect(focusedOutlines).toEqual(Array(12).fill('ring'));
    await close();
  });
});

describe('zoomed and narrow viewports', () => {
  // 200% in the 700×670 window is a 350×335 viewport; 200×300 is large system text at 400×600.
  it.each([
    { viewport: { width: 350, height: 335 }, desktop: false },
    { viewport: { width: 350, height: 335 }, desktop: true },
    { viewport: { width: 200, height: 300 }, desktop: true },
  ])('clips nothing at $viewport.width×$viewport.height (desktop: $desktop): the page scrolls', async ({ viewport, desktop }) => {
    const { page, close } = await openPage({ viewport, desktop });
    const layout = await page.evaluate(() => {
      const root = document.scrollingElement!;
      const outside = [...document.querySelectorAll('.screen *:not(.visually-hidden, .visually-hidden *, .convert-button-rim)')]
        .filter((node) => !node.closest('.convert-button-rim'))
        .map((node) => ({ node, box: node.getBoundingClientRect() }))
        .filter(({ box }) => box.width > 0 && (box.left < -0.5 || box.right > innerWidth + 0.5))
        .map(({ node }) => node.className || node.tagName);
      const headings = [...document.querySelectorAll('h2')].map((h) => h.scrollWidth <= h.clientWidth);
      root.scrollTop = root.scrollHeight;
      const footer = document.querySelector('footer')!.getBoundingClientRect();
      return { outside, headings, footerShown: footer.bottom <= innerHeight + 0.5 && footer.top >= 0, scrolls: root.scrollHeight > innerHeight };
    });
    expect(layout).toEqual({ outside: [], headings: [true, true], footerShown: true, scrolls: true });
    await close();
  });
});
