// Decoding the largest legitimate call: `ocr_page` with a 2400x2400 RGBA PNG
// that does not compress (random pixels: 23.0 MB, a 78.5 MiB body as decimal
// numbers). Peak resident memory is process-wide, so run each benchmark in
// a process of its own (--benchmark_filter). Floors: the body itself, and the
// image's own bytes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>
#include <string>

#include "app/call_body.hpp"
#include "app/command_table.hpp"

namespace {

constexpr std::size_t kPngBytes = 23049493;

std::string ocr_body() {
  std::mt19937 rng(1);
  std::string body = "{\"image\":[";
  body.reserve(kPngBytes * 4);
  for (std::size_t i = 0; i < kPngBytes; ++i) {
    if (i) body += ',';
    body += std::to_string(rng() & 0xff);
  }
  return body + "]}";
}

double peak_rss_mib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The bridge's path: parse (bytes held compactly), then decode the arguments.
void BM_OcrBodyDecode(benchmark::State& state) {
  std::string body = ocr_body();
  const double before = peak_rss_mib();
  for (auto _ : state) {
    auto parsed = qb::parse_body(body);
    auto decoded = qb::decode_args(*qb::find_command("ocr_page"), std::get<qb::Json>(parsed));
    benchmark::DoNotOptimize(decoded);
  }
  state.counters["body_MiB"] = static_cast<double>(body.size()) / (1 << 20);
  state.counters["peak_over_body_MiB"] = peak_rss_mib() - before;
}
BENCHMARK(BM_OcrBodyDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tree a plain JSON parse builds for the same body: one node per number.
void BM_OcrBodyPlainTree(benchmark::State& state) {
  std::string body = ocr_body();
  const double before = peak_rss_mib();
  for (auto _ : state) benchmark::DoNotOptimize(qb::Json::parse(body));
  state.counters["body_MiB"] = static_cast<double>(body.size()) / (1 << 20);
  state.counters["peak_over_body_MiB"] = peak_rss_mib() - before;
}
BENCHMARK(BM_OcrBodyPlainTree)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
