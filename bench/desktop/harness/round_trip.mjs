// Runs a program whose page times its own round trips and prints them as one
// JSON line; resolves with that record and ends the program's process tree.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { endProcesses, processTree, sleep } from './proc_tree.mjs';

export async function measureRoundTrips(argv, { timeoutMs, env = {} }) {
  const child = spawn(argv[0], argv.slice(1), {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true, // its own process group
  });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const ended = new Promise((resolve) => child.once('exit', (code) => resolve({ code })));
  const report = new Promise((resolve) => {
    const lines = createInterface({ input: child.stdout });
    lines.on('line', (line) => {
      if (line.startsWith('{')) resolve(JSON.parse(line));
    });
  });
  try {
    const outcome = await Promise.race([report, ended, sleep(timeoutMs).then(() => ({ timeout: true }))]);
    if (outcome.timeout) throw new Error(`${argv[0]}: no round-trip figures after ${timeoutMs} ms`);
    if ('code' in outcome && !('p50_us' in outcome)) {
      throw new Error(`${argv[0]} ended with ${outcome.code}: ${errors.trim()}`);
    }
    return outcome;
  } finally {
    await endProcesses(processTree(child.pid));
    await Promise.race([ended, sleep(5000)]);
  }
}
