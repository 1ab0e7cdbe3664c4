// The web engine's processes that a program on the desktop started (web and network processes).

import { readFileSync } from 'node:fs';
import { processesMarkedWith, type Desktop } from './desktop';

export interface EngineProcess {
  pid: number;
  name: string;
}

/** The WebKit helper processes still running on `desktop`, e.g. WebKitWebProcess. */
export function engineProcesses(desktop: Desktop): EngineProcess[] {
  const found: EngineProcess[] = [];
  for (const pid of processesMarkedWith(`XDG_RUNTIME_DIR=${desktop.folders.runtime}`)) {
    try {
      const name = readFileSync(`/proc/${pid}/comm`, 'latin1').trim();
      if (name.startsWith('WebKit')) found.push({ pid, name });
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

/** The web processes (the kernel keeps 15 characters of the name: "WebKitWebProces"). */
export function webProcesses(desktop: Desktop): number[] {
  return engineProcesses(desktop)
    .filter((process) => process.name.startsWith('WebKitWebProces'))
    .map((process) => process.pid);
}
