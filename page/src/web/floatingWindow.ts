// Document picture-in-picture: an always-on-top window that shows a document of the page's own.
// Chromium-based browsers and Firefox ESR 153 offer it; where window.documentPictureInPicture is
// missing, so is the pin.

export interface FloatingWindows {
  requestWindow(options: { width: number; height: number }): Promise<Window>;
}

/** The browser's picture-in-picture windows, if it has them. */
export function floatingWindows(): FloatingWindows | undefined {
  return (window as { documentPictureInPicture?: FloatingWindows }).documentPictureInPicture;
}

/** The rules of one stylesheet as text, or undefined where the browser keeps them from the page. */
function rulesOf(sheet: CSSStyleSheet): string | undefined {
  try {
    return Array.from(sheet.cssRules, (rule) => rule.cssText).join('\n');
  } catch {
    return undefined;
  }
}

/**
 * Gives a new picture-in-picture document what the tab's document gives the screen: its
 * language, its stylesheets (as rules, so nothing is fetched again), the page background and the
 * glow layer behind everything, and no context menu.
 */
export function furnish(target: Document, source: Document = document): void {
  target.documentElement.lang = source.documentElement.lang;
  for (const sheet of Array.from(source.styleSheets)) {
    const rules = rulesOf(sheet);
    if (rules !== undefined) {
      const style = target.createElement('style');
      style.textContent = rules;
      target.head.append(style);
    } else if (sheet.href) {
      const link = target.createElement('link');
      link.rel = 'stylesheet';
      link.href = sheet.href;
      target.head.append(link);
    }
  }
  const bodyStyle = source.body.getAttribute('style');
  if (bodyStyle !== null) target.body.setAttribute('style', bodyStyle);
  for (const layer of Array.from(source.querySelectorAll('.glow-layer'))) {
    target.body.append(target.importNode(layer, true));
  }
  target.addEventListener('contextmenu', (event) => event.preventDefault());
}
