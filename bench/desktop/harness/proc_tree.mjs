// A program's whole process tree, read from /proc: its processes, their
// proportional set size and their CPU time.
import { readFileSync, readdirSync } from 'node:fs';

function readStat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The command name sits in parentheses and may itself hold spaces or parentheses.
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return {
      ppid: Number(fields[1]),
      pgid: Number(fields[2]),
      // utime, stime, cutime, cstime: the process and its reaped children.
      ticks: Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]),
    };
  } catch {
    return undefined; // gone meanwhile
  }
}

function allProcesses() {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readStat(name);
    if (stat) table.set(Number(name), stat);
  }
  return table;
}

/** `root` and every live descendant of it, plus any process still in its process group. */
export function processTree(root) {
  const table = allProcesses();
  const tree = new Set(table.has(root) ? [root] : []);
  let grew = true;
  while (grew) {
    grew = false;
    for (const [pid, stat] of table) {
      if (!tree.has(pid) && (tree.has(stat.ppid) || stat.pgid === root)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  return [...tree];
}

/**
 * Total PSS of the processes in kB, and the part of it that is their own memory (anonymous and
 * shared-memory pages). The rest, pages of files such as the web engine's libraries, is divided
 * among every process on the machine that maps them, so it shrinks whenever another program
 * that uses the same libraries runs.
 */
export function pssKb(pids) {
  const total = { pss: 0, own: 0 };
  const field = (rollup, name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      total.pss += field(rollup, 'Pss');
      total.own += field(rollup, 'Pss_Anon') + field(rollup, 'Pss_Shmem');
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

/** CPU time of each process and its reaped children, in clock ticks. */
export function cpuTicks(pids) {
  const ticks = new Map();
  for (const pid of pids) {
    const stat = readStat(pid);
    if (stat) ticks.set(pid, stat.ticks);
  }
  return ticks;
}

/** CPU ticks spent between two readings; a process born in between counts from its start. */
export function ticksBetween(before, after) {
  let total = 0;
  for (const [pid, ticks] of after) total += ticks - (before.get(pid) ?? 0);
  return total;
}

export function isAlive(pid) {
  return readStat(pid) !== undefined;
}

/** Ends every given process that is still there: TERM, then KILL after a grace period. */
export async function endProcesses(pids, graceMs = 3000) {
  const signal = (pid, name) => {
    try {
      process.kill(pid, name);
    } catch {
      // already gone
    }
  };
  for (const pid of pids) signal(pid, 'SIGTERM');
  const deadline = Date.now() + graceMs;
  while (Date.now() < deadline && pids.some(isLiveProcess)) await sleep(50);
  for (const pid of pids.filter(isLiveProcess)) signal(pid, 'SIGKILL');
}

// A zombie waits for its parent only; it no longer runs.
function isLiveProcess(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return text.slice(text.lastIndexOf(')') + 2, text.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
