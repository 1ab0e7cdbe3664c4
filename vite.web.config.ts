import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig, mergeConfig, type Plugin } from 'vite';
import { VitePWA } from 'vite-plugin-pwa';
import desktop from './vite.config';

// The web version as an installable app: the page of vite.config.ts plus a web app manifest, its
// icons and a service worker, written to dist-web/. dist/, the input of the desktop build, is left
// to vite.config.ts alone and gets none of this.

/** A file of the repository, wherever the build runs from. */
const fromRoot = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The theme's page background, which the installed app's window and splash take too. */
function pageBackground(): string {
  const theme = readFileSync(fromRoot('page/src/theme/theme.css'), 'utf8');
  const colour = /--color-page-background:\s*(#[0-9a-fA-F]{3,8})\s*;/.exec(theme)?.[1];
  if (!colour) throw new Error('page/src/theme/theme.css names no --color-page-background');
  return colour;
}

const background = pageBackground();

/** The rendered icons (see icons/render) and where the app serves them. */
const icons = [
  { file: 'icons/web-192x192.png', src: '/icons/icon-192.png', sizes: '192x192', purpose: 'any' },
  { file: 'icons/web-512x512.png', src: '/icons/icon-512.png', sizes: '512x512', purpose: 'any' },
  {
    file: 'icons/web-maskable-512x512.png',
    src: '/icons/icon-maskable-512.png',
    sizes: '512x512',
    purpose: 'maskable',
  },
];

/** The web build boots from its own entry, which also registers the service worker. */
function webEntry(): Plugin {
  const desktopEntry = 'src="/src/main.tsx"';
  return {
    name: 'horalia:web-entry',
    transformIndexHtml: {
      order: 'pre',
      handler(html) {
        if (!html.includes(desktopEntry)) throw new Error(`page/index.html has no ${desktopEntry}`);
        return html.replace(desktopEntry, 'src="/src/web/main.tsx"');
      },
    },
  };
}

/** The browser's toolbar and title bar take the page background. */
function themeColour(): Plugin {
  return {
    name: 'horalia:theme-colour',
    transformIndexHtml: () => [
      { tag: 'meta', attrs: { name: 'theme-color', content: background }, injectTo: 'head' },
    ],
  };
}

/**
 * Search engines and shared links read the document's description: the web version says what its
 * social preview says. The desktop document (vite.config.ts) keeps its head as it is.
 */
function description(): Plugin {
  return {
    name: 'horalia:description',
    transformIndexHtml(html) {
      const text = /<meta property="og:description" content="([^"&<>]+)"/.exec(html)?.[1];
      if (!text) throw new Error('page/index.html has no plain og:description');
      return [{ tag: 'meta', attrs: { name: 'description', content: text }, injectTo: 'head' }];
    },
  };
}

/** The manifest's icons, copied from icons/ into the build before the service worker lists the build. */
function appIcons(): Plugin {
  return {
    name: 'horalia:app-icons',
    apply: 'build',
    generateBundle() {
      for (const icon of icons) {
        const source = readFileSync(fromRoot(icon.file));
        this.emitFile({ type: 'asset', fileName: icon.src.slice(1), source });
      }
    },
  };
}

export default mergeConfig(
  desktop,
  defineConfig({
    build: { outDir: '../dist-web' },
    plugins: [
      webEntry(),
      themeColour(),
      description(),
      appIcons(),
      VitePWA({
        // A new build takes over on the next visit: it installs, activates at once, takes the
        // open page and reloads it, so no page stays on an old build.
        registerType: 'autoUpdate',
        injectRegister: false, // page/src/web/main.tsx registers it
        includeManifestIcons: false, // they are not in page/public; the glob below finds them
        manifest: {
          name: 'Horalia',
          short_name: 'Horalia',
          lang: 'es',
          start_url: '/',
          scope: '/',
          display: 'standalone',
          background_color: background,
          theme_color: background,
          icons: icons.map(({ src, sizes, purpose }) => ({ src, sizes, type: 'image/png', purpose })),
        },
        workbox: {
          // Every file of the build, the service worker itself aside; the hashed names under
          // assets/ are their own revision, the others get one from their content.
          globPatterns: ['**/*'],
          globIgnores: ['manifest.webmanifest'], // the plugin lists it itself
          inlineWorkboxRuntime: true, // one worker file, nothing it loads besides

          skipWaiting: true,
          clientsClaim: true,
          cleanupOutdatedCaches: true,
          // "/" is the one page; other addresses are files, never the start page in their place.
          navigateFallback: null,
        },
      }),
    ],
  }),
);
