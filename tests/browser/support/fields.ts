// The converter's number fields, found and typed into as a user would.
import type { Locator, Page } from 'playwright-core';

export function field(page: Page, name: string): Locator {
  return page.getByRole('spinbutton', { name, exact: true });
}

/** Replaces a field's text by typing, key by key. */
export async function typeInto(page: Page, name: string, text: string): Promise<void> {
  const input = field(page, name);
  await input.click();
  await input.press('ControlOrMeta+a');
  await input.press('Backspace');
  if (text !== '') await input.pressSequentially(text);
}
