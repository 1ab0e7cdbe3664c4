// Times sequential page -> host -> page calls. `call` sends one message and
// resolves with the answer; the figures are in microseconds.
async function measureRoundTrips(call, { warmUp = 200, count = 2000 } = {}) {
  for (let i = 0; i < warmUp; i++) await call(i);
  const samples = new Float64Array(count);
  for (let i = 0; i < count; i++) {
    const start = performance.now();
    await call(i);
    samples[i] = (performance.now() - start) * 1000;
  }
  samples.sort();
  const at = (q) => samples[Math.min(count - 1, Math.floor(q * count))];
  let sum = 0;
  for (const s of samples) sum += s;
  // The clock's resolution bounds how far the figures can be trusted.
  let step = Infinity;
  for (let i = 1; i < count; i++) {
    const d = samples[i] - samples[i - 1];
    if (d > 0 && d < step) step = d;
  }
  return { count, p50_us: at(0.5), p99_us: at(0.99), mean_us: sum / count, clock_step_us: step };
}
