// pause(2) on the real clock: 100 pauses at once, in threads whose starts are
// spread evenly over one clock tick, so every phase of the tick is covered.
// Each must take 36 ticks and between 1.92 and 1.98 seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "console/console.h"
#include "fakes/fakes.h"
#include "terminal/monotonic_clock.h"

namespace cdinsert::bench {

namespace {

constexpr int kRuns = 100;
constexpr double kShortest = 1.92, kLongest = 1.98;
constexpr long kTicks = 36;

// The real clock, with the tick changes it waited for counted.
class CountingClock : public console::Clock {
 public:
  void waitForTickChange() override {
    // Counted as the wait begins. A plain long is enough, since each run has a clock of its own,
    // used on one thread.
    ++ticks;
    clock_.waitForTickChange();
  }
  long ticks = 0;

 private:
  terminal::MonotonicClock clock_;
};

struct PauseRun {
  double seconds = 0;
  long ticks = 0;
};

// The stopwatch starts after the delay and the set-up, so only the pause itself is timed. The
// console and all it works with are local, which keeps concurrent runs from sharing them.
PauseRun pauseAfter(std::chrono::nanoseconds delay) {
  std::this_thread::sleep_for(delay);
  console::BreakRequest breakRequest;
  fakes::FakeTerminal terminal;
  fakes::FakeKeyboard keyboard;
  CountingClock clock;
  console::Console console(terminal, keyboard, clock, breakRequest);
  const auto start = std::chrono::steady_clock::now();
  console.pause(2);
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
  return {taken.count(), clock.ticks};
}

std::vector<PauseRun> pauseInThreads() {
  const std::chrono::duration<double> tick(1 / console::Clock::kTicksPerSecond);
  // Sized before any thread starts: each thread writes only its own element, and the vector must
  // not reallocate under them.
  std::vector<PauseRun> runs(kRuns);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRuns; ++i) {
    // Run 0 starts at once, run 25 a quarter of a tick later and run 99 at 99/100; a full tick
    // would repeat the phase of run 0.
    const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(tick * i / kRuns);
    threads.emplace_back([&runs, i, delay] { runs[i] = pauseAfter(delay); });
  }
  // The threads write into the local vector, so all must end before it is returned.
  for (std::thread& thread : threads) thread.join();
  return runs;
}

void pauseTwoSeconds(benchmark::State& state) {
  std::vector<PauseRun> runs;
  for (auto _ : state) runs = pauseInThreads();
  const auto [shortest, longest] = std::minmax_element(
      runs.begin(), runs.end(),
      [](const PauseRun& a, const PauseRun& b) { return a.seconds < b.seconds; });
  // Both limits are inclusive, and the tick count must match too. A miss does not fail the
  // benchmark; it shows as "within" being lower than "runs".
  const long within = std::count_if(runs.begin(), runs.end(), [](const PauseRun& run) {
    return run.ticks == kTicks && run.seconds >= kShortest && run.seconds <= kLongest;
  });
  const auto [fewest, most] =
      std::minmax_element(runs.begin(), runs.end(),
                          [](const PauseRun& a, const PauseRun& b) { return a.ticks < b.ticks; });
  state.counters["runs"] = kRuns;
  state.counters["within"] = static_cast<double>(within);
  state.counters["shortest_s"] = shortest->seconds;
  state.counters["longest_s"] = longest->seconds;
  state.counters["fewest_ticks"] = static_cast<double>(fewest->ticks);
  state.counters["most_ticks"] = static_cast<double>(most->ticks);
}

// Runs during static initialisation, so the benchmark is registered before main starts the run.
// Real time is reported because the pauses happen in other threads, whose work the main thread's
// CPU time would not show.
const bool registered = [] {
  benchmark::RegisterBenchmark("Pause2", pauseTwoSeconds)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

}  // namespace cdinsert::bench
