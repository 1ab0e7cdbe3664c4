// One start of one program under the paint probe: time to the painted page,
// then idle CPU and memory of its whole process tree, then the end of it all.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { cpuTicks, endProcesses, processTree, pssKb, sleep, ticksBetween } from './proc_tree.mjs';

const clockTicksPerSecond = 100; // USER_HZ on Linux

// The probe's status when the window is decorated or not at the top-left corner.
const decoratedWindow = 6;

/** The window manager does not keep to the run's configuration: nothing can be measured. */
export class DesktopRefused extends Error {}

/**
 * program: { argv, env?, cleanUp? }; options: { probe, settleMs, idleMs, timeoutMs, shot? }.
 * Resolves with { startupMs, startupCpuMs, idleCpuPercent, pssKb, ownKb, processes }. `shot`
 * names a file for the client area at the moment the heading was seen (binary PPM).
 */
export async function measureStart(program, { probe, settleMs, idleMs, timeoutMs, shot }) {
  const probeArgs = ['-u', '-t', String(timeoutMs), ...(shot ? ['-s', shot] : [])];
  const child = spawn(probe, [...probeArgs, '--', ...program.argv], {
    env: { ...process.env, ...program.env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const ended = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
  const firstLine = new Promise((resolve) => {
    createInterface({ input: child.stdout }).once('line', resolve);
  });
  const outcome = await Promise.race([firstLine, ended.then((code) => ({ code }))]);
  if (typeof outcome !== 'string') {
    if (outcome.code === decoratedWindow) throw new DesktopRefused(errors.trim());
    throw new Error(`${program.argv[0]}: probe ended with ${outcome.code}: ${errors.trim()}`);
  }
  const [pid, startupMs] = outcome.split(' ').map(Number);
  // CPU spent until the page showed: less swayed than the clock by whatever else the machine runs.
  const startupCpuMs = (ticksBetween(new Map(), cpuTicks(processTree(pid))) / clockTicksPerSecond) * 1000;

  try {
    await sleep(settleMs);
    const before = cpuTicks(processTree(pid));
    const started = process.hrtime.bigint();
    await sleep(idleMs);
    const tree = processTree(pid);
    const after = cpuTicks(tree);
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    return {
      startupMs,
      startupCpuMs,
      idleCpuPercent: (ticksBetween(before, after) / clockTicksPerSecond / seconds) * 100,
      ...(({ pss, own }) => ({ pssKb: pss, ownKb: own }))(pssKb(tree)),
      processes: tree.length,
    };
  } finally {
    const tree = processTree(pid);
    child.kill('SIGTERM'); // the probe ends the program's process group and waits for it
    await Promise.race([ended, sleep(10000)]);
    await endProcesses(processTree(pid).concat(tree));
    await program.cleanUp?.();
  }
}
