// BAH tables: the one-time parse of the embedded DoD files, and a lookup once
// the tables are built (three hash probes).
#include <benchmark/benchmark.h>

#include "app/embedded.hpp"
#include "benefits/bah_lookup.hpp"

namespace {

std::string_view embedded_text(const char* name) {
  const qb::EmbeddedFile* f = qb::find_embedded(qb::embedded_bah_files(), name);
  return {reinterpret_cast<const char*>(f->data), f->size};
}

void BM_BahParseTables(benchmark::State& state) {
  auto zips = embedded_text("sorted_zipmha26.txt");
  auto names = embedded_text("mhanames26.txt");
  auto rates = embedded_text("bah26-rates.txt");
  for (auto _ : state) benchmark::DoNotOptimize(qb::parse_bah_tables(zips, names, rates));
}
BENCHMARK(BM_BahParseTables)->Unit(benchmark::kMillisecond);

void BM_BahLookup(benchmark::State& state) {
  const qb::BahTables& tables = qb::embedded_bah_tables();
  for (auto _ : state) benchmark::DoNotOptimize(qb::bah_lookup(tables, " 99950 ", "O-10", true));
}
BENCHMARK(BM_BahLookup);

}  // namespace
