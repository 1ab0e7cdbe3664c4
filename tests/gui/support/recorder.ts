// A recording program as the desktop's default handler of the schemes the host may open, so a
// test sees exactly which addresses the host handed on.

import { chmodSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { type Desktop } from './desktop';

/** Makes a recording program the default handler of the schemes the host may open. */
export function registerRecordingHandler(desktop: Desktop): string {
  const record = join(desktop.root, 'opened.txt');
  const script = join(desktop.root, 'record-opened');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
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
