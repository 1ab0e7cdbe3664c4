// The printed table: the figures of each program, then each goal with its ratio.

const kb = 1024;
const fixed = (value, digits) => (Number.isFinite(value) ? value.toFixed(digits) : 'n/a');

function printRows(rows) {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => String(row[column]).length)));
  const line = (row) => row.map((cell, i) => String(cell).padEnd(widths[i])).join('  ').trimEnd();
  console.log(line(rows[0]));
  console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  for (const row of rows.slice(1)) console.log(line(row));
}

export function printFigures(summary, sizes) {
  const rows = [['program', 'runs', 'start-up ms', 'CPU to paint ms', 'PSS MB', 'own MB', 'idle CPU %', 'processes', 'round trip p50 us', 'p99 us']];
  for (const [name, s] of Object.entries(summary)) {
    rows.push([
      name,
      s.runs,
      fixed(s.startupMs, 0),
      fixed(s.startupCpuMs, 0),
      fixed(s.pssMb, 1),
      fixed(s.ownMb, 1),
      fixed(s.idleCpuPercent, 2),
      fixed(s.processes, 0),
      fixed(s.roundTripP50Us, 0),
      fixed(s.roundTripP99Us, 0),
    ]);
  }
  console.log('Medians over the runs (round trips: medians of each run\'s p50 and p99)');
  printRows(rows);
  console.log('');
  const assets = sizes.pageAssets;
  const assetList = assets.map((a) => `${a.name} ${fixed(a.rawBytes / kb, 1)} KB -> ${fixed(a.brotliBytes / kb, 1)} KB`);
  console.log(`stripped horalia: ${fixed(sizes.strippedBytes / kb, 1)} KB`);
  console.log(`page script + stylesheet, Brotli q11: ${assetList.join('; ')}`);
}

/** Each goal: [figure, value, reference, ratio, goal, met]. */
export function goalRows(summary, sizes) {
  const { horalia, floor, chromium } = summary;
  const likeForLike = summary['floor-nc'];
  const brotliTotal = sizes.pageAssets.reduce((sum, a) => sum + a.brotliBytes, 0);
  const goal = (figure, value, reference, referenceText, limit, unit) => {
    const ratio = value / reference;
    return [
      figure,
      `${fixed(value, unit.digits)} ${unit.name}`,
      referenceText,
      fixed(ratio, 2),
      `<= ${limit}`,
      Number.isFinite(ratio) ? (ratio <= limit ? 'yes' : 'NO') : 'n/a',
    ];
  };
  const ms = { name: 'ms', digits: 0 };
  const mb = { name: 'MB', digits: 1 };
  const rows = [
    // The like-for-like reference: the floor with the host's own WebKit settings.
    goal('start-up vs floor-nc', horalia.startupMs, likeForLike.startupMs, `floor-nc ${fixed(likeForLike.startupMs, 0)} ms`, 1.0, ms),
    goal('CPU to paint vs floor-nc', horalia.startupCpuMs, likeForLike.startupCpuMs, `floor-nc ${fixed(likeForLike.startupCpuMs, 0)} ms`, 1.0, ms),
    goal('own memory vs floor-nc', horalia.ownMb, likeForLike.ownMb, `floor-nc ${fixed(likeForLike.ownMb, 1)} MB`, 1.05, mb),
    goal('start-up vs floor', horalia.startupMs, floor.startupMs, `floor ${fixed(floor.startupMs, 0)} ms`, 1.1, ms),
    goal('memory vs floor', horalia.pssMb, floor.pssMb, `floor ${fixed(floor.pssMb, 1)} MB`, 1.0, mb),
    goal('own memory vs floor', horalia.ownMb, floor.ownMb, `floor ${fixed(floor.ownMb, 1)} MB`, 1.0, mb),
    goal('start-up vs Chromium', horalia.startupMs, chromium.startupMs, `Chromium ${fixed(chromium.startupMs, 0)} ms`, 0.5, ms),
    goal('memory vs Chromium', horalia.pssMb, chromium.pssMb, `Chromium ${fixed(chromium.pssMb, 1)} MB`, 0.7, mb),
    goal('own memory vs Chromium', horalia.ownMb, chromium.ownMb, `Chromium ${fixed(chromium.ownMb, 1)} MB`, 0.7, mb),
    goal('idle CPU', horalia.idleCpuPercent, 1, '1 % of one core', 1.0, { name: '%', digits: 2 }),
    goal('stripped executable', sizes.strippedBytes / kb, 1024, '1024 KB', 1.0, { name: 'KB', digits: 1 }),
    goal('script + stylesheet (Brotli)', brotliTotal / kb, 20, '20 KB', 1.0, { name: 'KB', digits: 1 }),
    goal('bridge round trip p50', horalia.roundTripP50Us, floor.roundTripP50Us, `floor ${fixed(floor.roundTripP50Us, 0)} us`, 1.2, { name: 'us', digits: 0 }),
  ];
  return rows;
}

export function printGoals(rows) {
  console.log('Goals');
  printRows([['figure', 'horalia', 'reference', 'ratio', 'goal', 'met'], ...rows]);
}
