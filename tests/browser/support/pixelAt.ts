import type { Page } from 'playwright-core';

/** The colour of pixel (x, y) of a PNG screenshot, decoded by the page's own canvas. */
export async function pixelAt(
  page: Page,
  png: Buffer,
  x: number,
  y: number,
): Promise<[number, number, number]> {
  return page.evaluate(
    async ({ base64, x, y }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context2d = canvas.getContext('2d')!;
      context2d.drawImage(image, 0, 0);
      const [r, g, b] = context2d.getImageData(x, y, 1, 1).data;
      return [r, g, b] as [number, number, number];
    },
    { base64: png.toString('base64'), x, y },
  );
}
