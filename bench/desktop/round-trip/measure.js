// Times sequential page -> host -> page calls; `call` sends one message and resolves with the
// answer. Figures are in microseconds per call.
//
// The web view's clock ticks in whole milliseconds, far coarser than one call, so calls are
// timed in batches long enough (about twenty ticks) for that step to stay near 5 %, and the
// quantiles are those of the batches' per-call times.
async function measureRoundTrips(call, { warmUp = 200, batches = 100, ticksPerBatch = 20 } = {}) {
  const step = clockStep();
  for (let i = 0; i < warmUp; i++) await call(i);
  let batchSize = 1;
  for (;;) {
    const start = nextTick(performance.now());
    for (let i = 0; i < batchSize; i++) await call(i);
    if (performance.now() - start >= ticksPerBatch * step) break;
    batchSize *= 2;
  }

  const perCall = new Float64Array(batches);
  for (let b = 0; b < batches; b++) {
    const start = nextTick(performance.now());
    for (let i = 0; i < batchSize; i++) await call(i);
    perCall[b] = ((performance.now() - start) * 1000) / batchSize;
  }
  perCall.sort();
  const at = (q) => perCall[Math.min(batches - 1, Math.floor(q * batches))];
  let sum = 0;
  for (const t of perCall) sum += t;
  return {
    count: batches * batchSize,
    batch_size: batchSize,
    p50_us: at(0.5),
    p99_us: at(0.99),
    mean_us: sum / batches,
    clock_step_us: step * 1000,
  };
}

// The smallest step the clock takes, in milliseconds.
function clockStep() {
  let smallest = Infinity;
  for (let i = 0; i < 5; i++) {
    const start = nextTick(performance.now());
    smallest = Math.min(smallest, nextTick(start) - start);
  }
  return smallest;
}

// Waits, spinning, for the clock to move past `from`; returns the new reading.
function nextTick(from) {
  let now = performance.now();
  while (now === from) now = performance.now();
  return now;
}
