// Measures the desktop host side by side with the floor and the Chromium
// app-mode peer on the X display in $DISPLAY and prints one table. bench/run
// builds everything and provides the display; see bench/README.md.
//
//   node bench/desktop/measure.mjs --build out/bench --dist out/bench/dist [--runs 10]
//       [--idle-seconds 10] [--settle-seconds 2] [--round-trips 10] [--json FILE]
//       [--shots DIR]   (each start's client area when its heading was seen, as PPM)
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { measureRoundTrips } from './harness/round_trip.mjs';
import { pageAssetSizes, strippedBytes } from './harness/sizes.mjs';
import { sleep } from './harness/proc_tree.mjs';
import { DesktopRefused, measureStart } from './harness/startup_run.mjs';
import { median } from './harness/stats.mjs';
import { serveFolder } from './harness/static_server.mjs';
import { goalRows, printFigures, printGoals } from './harness/report.mjs';

const { values: options } = parseArgs({
  options: {
    build: { type: 'string', default: 'out/bench' },
    dist: { type: 'string', default: 'out/bench/dist' },
    runs: { type: 'string', default: '10' },
    'idle-seconds': { type: 'string', default: '10' },
    'settle-seconds': { type: 'string', default: '2' },
    'round-trips': { type: 'string', default: '10' },
    'timeout-seconds': { type: 'string', default: '60' },
    json: { type: 'string' },
    shots: { type: 'string' },
  },
});
const build = resolve(options.build);
const dist = resolve(options.dist);
const runs = Number(options.runs);
const pauseMs = 1000;
const roundTripRuns = Number(options['round-trips']);
const timing = {
  probe: join(build, 'bench/desktop/probe/paint_probe'),
  settleMs: Number(options['settle-seconds']) * 1000,
  idleMs: Number(options['idle-seconds']) * 1000,
  timeoutMs: Number(options['timeout-seconds']) * 1000,
};
const binaries = {
  horalia: join(build, 'host/horalia'),
  floor: join(build, 'bench/desktop/floor/horalia_floor'),
  bridgeHost: join(build, 'bench/desktop/bridge_host/horalia_bench_bridge'),
};

function chromiumPeer(url) {
  let profile;
  return {
    get argv() {
      profile = mkdtempSync(join(tmpdir(), 'horalia-bench-chromium-'));
      return [
        '/usr/bin/chromium',
        `--app=${url}`,
        `--user-data-dir=${profile}`,
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-sandbox',
        '--window-size=700,670',
      ];
    },
    cleanUp: () => rmSync(profile, { recursive: true, force: true }),
  };
}

// Progress goes to standard output beside the table; the programs' own chatter goes to stderr.
const progress = (text) => process.stdout.write(`  ${text}`);

if (options.shots) mkdirSync(resolve(options.shots), { recursive: true });
const loadAtStart = loadavg();
const server = await serveFolder(dist);
const programs = [
  { name: 'horalia', program: { argv: [binaries.horalia] } },
  { name: 'floor', program: { argv: [binaries.floor] } },
  { name: 'floor-nc', program: { argv: [binaries.floor, '--no-compositing'] } },
  { name: 'chromium', program: chromiumPeer(server.url) },
];
const samples = Object.fromEntries(programs.map(({ name }) => [name, []]));
const failures = Object.fromEntries(programs.map(({ name }) => [name, []]));

// Round robin, so that whatever else the machine does weighs on all three alike, with the order
// turned by one each round so that none always follows the same program. Round 0 is not counted:
// it fills the file caches and starts the session's services for every program alike.
try {
  for (let run = 0; run <= runs; run++) {
    const turn = run % programs.length;
    for (const { name, program } of [...programs.slice(turn), ...programs.slice(0, turn)]) {
      await sleep(pauseMs); // what the previous program left behind settles first
      try {
        const shot = options.shots ? join(resolve(options.shots), `${name}-${run}.ppm`) : undefined;
        const figures = await measureStart(program, { ...timing, shot, ...(run === 0 ? { idleMs: 1000 } : {}) });
        if (run > 0) samples[name].push(figures);
        progress(
          `run ${run}/${runs} ${name}: ${figures.startupMs.toFixed(0)} ms, ` +
            `(${figures.startupCpuMs.toFixed(0)} ms CPU), ${(figures.pssKb / 1024).toFixed(1)} MB (own ${(figures.ownKb / 1024).toFixed(1)}), ${figures.idleCpuPercent.toFixed(2)} % CPU\n`,
        );
      } catch (error) {
        if (error instanceof DesktopRefused) throw error;
        if (run > 0) failures[name].push(String(error.message ?? error));
        progress(`run ${run}/${runs} ${name}: ${error.message ?? error}\n`);
      }
    }
  }
} finally {
  await server.close();
}

const roundTrips = { floor: [], horalia: [] };
const roundTripPrograms = [
  ['floor', [binaries.floor, '--round-trip']],
  ['horalia', [binaries.bridgeHost]],
];
for (let run = 1; run <= roundTripRuns; run++) {
  for (const [name, argv] of roundTripPrograms) {
    if (!existsSync(argv[0])) continue;
    try {
      roundTrips[name].push(await measureRoundTrips(argv, { timeoutMs: timing.timeoutMs }));
    } catch (error) {
      failures[name].push(String(error.message ?? error));
      progress(`round trip ${run} ${name}: ${error.message ?? error}\n`);
    }
  }
}

const summary = {};
for (const { name } of programs) {
  const list = samples[name];
  summary[name] = {
    runs: list.length,
    startupMs: median(list.map((s) => s.startupMs)),
    startupCpuMs: median(list.map((s) => s.startupCpuMs)),
    pssMb: median(list.map((s) => s.pssKb / 1024)),
    ownMb: median(list.map((s) => s.ownKb / 1024)),
    idleCpuPercent: median(list.map((s) => s.idleCpuPercent)),
    processes: median(list.map((s) => s.processes)),
  };
}
for (const [name, list] of Object.entries(roundTrips)) {
  summary[name].roundTripP50Us = median(list.map((r) => r.p50_us));
  summary[name].roundTripP99Us = median(list.map((r) => r.p99_us));
  summary[name].roundTripRuns = list.length;
  summary[name].roundTripCalls = list[0]?.count;
}
const sizes = {
  strippedBytes: existsSync(binaries.horalia) ? strippedBytes(binaries.horalia) : NaN,
  pageAssets: pageAssetSizes(dist),
};

const load = { atStart: loadAtStart, atEnd: loadavg() };
printFigures(summary, sizes);
console.log(`\nload average (1, 5, 15 min) at the start: ${load.atStart.map((v) => v.toFixed(2)).join(', ')}; at the end: ${load.atEnd.map((v) => v.toFixed(2)).join(', ')}`);
console.log('');
printGoals(goalRows(summary, sizes));
for (const [name, list] of Object.entries(failures)) {
  if (list.length > 0) console.log(`\n${name}: ${list.length} failed run(s); first: ${list[0]}`);
}
if (options.json) {
  writeFileSync(options.json, JSON.stringify({ summary, sizes, load, samples, roundTrips, failures }, null, 2));
}
