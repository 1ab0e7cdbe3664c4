// A recording program as the desktop's default handler of the schemes the host may open, so a
// test sees exactly which addresses the host handed on.

import { chmodSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { type Desktop } from './desktop';

/** The variables the host sets for its web engine: a program it starts must see the user's own. */
export const engineVariables = [
  'FONTCONFIG_FILE',
  'JSC_useJIT',
  'JSC_numberOfGCMarkers',
  'WEBKIT_DISABLE_DMABUF_RENDERER',
];

/**
 * Makes a recording program the default handler of the schemes the host may open. It appends each
 * address to the returned file, and to the same name with `.env` the engine variables it was
 * started with, one `NAME=value` (or `NAME unset`) a line.
 */
export function registerRecordingHandler(desktop: Desktop): string {
  const record = join(desktop.root, 'opened.txt');
  const script = join(desktop.root, 'record-opened');
  const environment = engineVariables
    .map((name) => `if [ -n "\${${name}+set}" ]; then printf '%s=%s\\n' ${name} "$${name}"; else echo '${name} unset'; fi`)
    .join('\n');
  writeFileSync(script, `#!/bin/sh\n(\n${environment}\n) >> '${record}.env'\nprintf '%s\\n' "$1" >> '${record}'\n`);
  chmodSync(script, 0o755);
  const applications = join(desktop.folders.data, 'applications');
  mkdirSync(applications, { recursive: true });
  const schemes = ['http', 'https', 'mailto', 'tel', 'ftp', 'file'];
  writeFileSync(
    join(applications, 'horalia-test-recorder.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Recorder',
      `Exec=${script} %u`,
      'NoDisplay=true',
      `MimeType=${schemes.map((s) => `x-scheme-handler/${s}`).join(';')};`,
      '',
    ].join('\n'),
  );
  writeFileSync(
    join(desktop.folders.config, 'mimeapps.list'),
    ['[Default Applications]', ...schemes.map((s) => `x-scheme-handler/${s}=horalia-test-recorder.desktop`), ''].join(
      '\n',
    ),
  );
  return record;
}
