// The first unlock after the search index must be rebuilt (an index of an
// older format, as after an upgrade): how long the unlock call takes, and how
// long `app_status` waits while the old index is dropped and the new one
// filled behind it. Floors: the unlock of the same vault with its index
// ready, and `app_status` with nothing running in the background.
//
// QB_BENCH_DOCUMENTS documents (default 3,000) of ten pages of about 2 KB;
// run with
//   ./build/qb_bench --benchmark_filter=^BM_IndexRebuild
// Counters: unlock_ms, unlock_floor_ms, status p50/p99/max during the
// background work and with nothing running, and the background seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/meta.hpp"
#include "store/search_index.hpp"
#include "support/test_app.hpp"

namespace {

constexpr const char* kPassword = "benchmark password";
constexpr int kPagesPerDocument = 10;
constexpr size_t kPageBytes = 2000;

const char* const kWords[] = {"service", "medical", "record",  "veteran", "treatment", "clinic",     "report",
                              "knee",    "hearing", "back",    "sleep",   "pain",      "duty",       "unit",
                              "exam",    "history", "noted",   "patient", "follow",    "assessment", "range"};

int documents() {
  const char* n = std::getenv("QB_BENCH_DOCUMENTS");
  return n ? std::atoi(n) : 3000;
}

void check(const qb::Status& s) {
  if (!s.ok()) throw std::runtime_error(s.error().message);
}

// Rows go in through SQL in one transaction; the index's triggers index them.
void fill(qb::Db& db, int count) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
  check(db.exec("BEGIN"));
  auto doc = db.prepare("INSERT INTO documents (title, category, notes, added_at) VALUES (?1, 'Other', ?2, '2024-01-01T00:00:00Z')");
  auto page = db.prepare("INSERT INTO document_text (document_id, page, text) VALUES (?1, ?2, ?3)");
  for (int id = 1; id <= count; ++id) {
    doc->reset().bind(1, "Record " + std::to_string(id)).bind(2, "Visit notes " + std::to_string(id));
    check(doc->run());
    const std::int64_t doc_id = db.last_insert_id();
    for (int p = 1; p <= kPagesPerDocument; ++p) {
      std::string text;
      while (text.size() < kPageBytes) text += std::string(kWords[pick(rng)]) + ' ';
      page->reset().bind(1, doc_id).bind(2, p).bind(3, text);
      check(page->run());
    }
  }
  check(db.exec("COMMIT"));
  check(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
}

double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double timed_call(qb::test::TestApp& app, const char* name, const qb::Json& args = qb::Json::object()) {
  auto start = std::chrono::steady_clock::now();
  auto r = app.dispatcher.call(name, args);
  auto end = std::chrono::steady_clock::now();
  if (!std::holds_alternative<qb::Json>(r)) throw std::runtime_error(std::string(name) + " failed");
  return ms_between(start, end);
}

bool background_done(qb::test::TestApp& app) {
  std::lock_guard lock(app.svc.state.mutex);
  auto ready = qb::search_index_ready(app.db());
  auto retired = app.db().prepare(
      "SELECT count(*) FROM sqlite_master WHERE name LIKE 'search\\_retired%' ESCAPE '\\'");
  const bool none_left = retired.ok() && retired->step().value() && retired->int64(0) == 0;
  return ready.ok() && ready.value() && none_left;
}

// app_status every 5 ms until `until` says stop; returns the sorted times.
template <class Until>
std::vector<double> status_times(qb::test::TestApp& app, Until until) {
  std::vector<double> ms;
  auto last_check = std::chrono::steady_clock::now();
  for (;;) {
    ms.push_back(timed_call(app, "app_status"));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ms_between(last_check, std::chrono::steady_clock::now()) > 200) {
      if (until()) break;
      last_check = std::chrono::steady_clock::now();
    }
  }
  std::sort(ms.begin(), ms.end());
  return ms;
}

void report(benchmark::State& state, const char* prefix, const std::vector<double>& ms) {
  state.counters[std::string(prefix) + "_p50_ms"] = ms[ms.size() / 2];
  state.counters[std::string(prefix) + "_p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters[std::string(prefix) + "_max_ms"] = ms.back();
}

void BM_IndexRebuildAtUnlock(benchmark::State& state) {
  for (auto _ : state) {
    qb::test::TestApp app;
    app.ok("setup", {{"password", kPassword}});
    {
      std::lock_guard lock(app.svc.state.mutex);
      fill(app.db(), documents());
    }
    // Floors: an unlock with the index ready, app_status with nothing running.
    app.ok("lock");
    const double floor_ms = timed_call(app, "unlock", {{"password", kPassword}});
    auto quiet_start = std::chrono::steady_clock::now();
    auto quiet = status_times(app, [&] { return ms_between(quiet_start, std::chrono::steady_clock::now()) > 3000; });

    // An index of an older format: the next unlock replaces it.
    {
      std::lock_guard lock(app.svc.state.mutex);
      check(qb::set_meta(app.db(), "search_index", "trigram-1"));
    }
    app.ok("lock");
    const double unlock_ms = timed_call(app, "unlock", {{"password", kPassword}});
    auto busy_start = std::chrono::steady_clock::now();
    auto busy = status_times(app, [&] { return background_done(app); });
    const double background_s = ms_between(busy_start, std::chrono::steady_clock::now()) / 1000;

    state.counters["unlock_ms"] = unlock_ms;
    state.counters["unlock_floor_ms"] = floor_ms;
    state.counters["background_s"] = background_s;
    report(state, "status_busy", busy);
    report(state, "status_quiet", quiet);
  }
}

BENCHMARK(BM_IndexRebuildAtUnlock)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
