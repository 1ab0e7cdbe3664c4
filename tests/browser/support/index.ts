export { serveDist, type ServedFolder } from './serveDist';
export { CHROMIUM_ARGS, CHROMIUM_PATH, launchChromium, launchChromiumWithProfile } from './launchChromium';
export { colourAt, decodePng, pixelAt, type Pixels } from './pixelAt';
export { pageFiles, webAppFiles, type PageFiles } from './pageFiles';
export { emulateDesktopHost } from './desktopHost';
export { openBuiltPage, type BuiltPage } from './builtPage';
export { field, typeInto } from './fields';
export { FIREFOX_PATH, FIREFOX_PREFS, launchFirefox, type Firefox } from './launchFirefox';
