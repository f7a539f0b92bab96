// The one entry point of qb_bench; each benchmark lives in its own file.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
