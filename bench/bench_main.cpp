// The benchmark runner. The locale is set first, so the terminal code takes
// UTF-8 in and out as it does on a user's terminal.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  if (!std::setlocale(LC_ALL, "C.UTF-8")) {
    std::fputs("cdinsert_bench: the C.UTF-8 locale is missing\n", stderr);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
