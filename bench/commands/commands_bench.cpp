// The date conversion alone and whole dispatch_command calls, against glibc's gmtime_r +
// strftime formatting the same instants, in one run (see README.md).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "host/commands/commands.hpp"
#include "host/commands/utc_date_text.hpp"

namespace {

// Instants from 1900 to 2100, the same set (same seed) for every benchmark.
const std::vector<std::int64_t>& instants() {
  static const std::vector<std::int64_t> values = [] {
    std::mt19937_64 random(20240601);
    std::uniform_int_distribution<std::int64_t> ms(-2'208'988'800'000, 4'102'444'800'000);
    std::vector<std::int64_t> v(4096);
    for (auto& t : v) t = ms(random);
    return v;
  }();
  return values;
}

void BM_ConvertTimestampToDate(benchmark::State& state) {
  const auto& ts = instants();
  std::size_t i = 0;
  for (auto _ : state) {
    auto text = horalia::convert_timestamp_to_date(ts[i++ & 4095]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ConvertTimestampToDate);

void BM_GmtimeStrftime(benchmark::State& state) {
  const auto& ts = instants();
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    const std::time_t seconds = static_cast<std::time_t>(ts[i++ & 4095] / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_GmtimeStrftime);

// Whole calls, answer included. `compact` is the text a page sends, {"timestamp":N}; `spaced`
// adds whitespace, so the general JSON reader does the parsing.
void dispatch(benchmark::State& state, bool compact) {
  std::vector<std::string> args;
  for (const std::int64_t t : instants()) {
    args.push_back(compact ? "{\"timestamp\":" + std::to_string(t) + "}"
                           : "{ \"timestamp\": " + std::to_string(t) + " }");
  }
  std::size_t i = 0;
  for (auto _ : state) {
    horalia::Answer answer =
        horalia::dispatch_command("convert_timestamp_to_date", args[i++ & 4095]);
    benchmark::DoNotOptimize(answer);
  }
}

void BM_DispatchCommand(benchmark::State& state) { dispatch(state, true); }
BENCHMARK(BM_DispatchCommand);

void BM_DispatchCommandFullReader(benchmark::State& state) { dispatch(state, false); }
BENCHMARK(BM_DispatchCommandFullReader);

}  // namespace

BENCHMARK_MAIN();
