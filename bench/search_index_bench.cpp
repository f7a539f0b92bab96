// Document search on a large claim file: 100,000 pages of about 2 KB in
// 10,000 documents, searched through the trigram index and by the plain scan
// in the same run, with the command palette's filter (newest first, six
// results) and without a limit, as the header's drop-down and the document
// list ask. Also the one-off cost of indexing the file
// from nothing at unlock and what the index adds to the vault's size.
//
// Each benchmark times its own calls and reports p50 and p95 in milliseconds
// as counters (`p50_ms`, `p95_ms`); run with
//   ./build/qb_bench --benchmark_filter=^BM_Search
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/page_text.hpp"
#include "store/document_listing.hpp"
#include "store/search_index.hpp"
#include "support/test_app.hpp"

namespace {

constexpr int kDocuments = 10000;
constexpr int kPagesPerDocument = 10;
constexpr size_t kPageBytes = 2000;
constexpr int kCalls = 41;      // indexed searches
constexpr int kScanCalls = 9;   // scans: a second or more each

const char* const kWords[] = {"service", "medical", "record",  "veteran", "treatment", "clinic",     "report",
                              "knee",    "hearing", "back",    "sleep",   "pain",      "duty",       "unit",
                              "exam",    "history", "noted",   "patient", "follow",    "assessment", "range",
                              "motion",  "left",    "right",   "flexion", "chronic",   "denies",     "reports"};

// A rare term on 20 pages, so the indexed search has real work to show.
constexpr const char* kRare = "audiogram";
constexpr const char* kCommon = "patient";
// On one page in fifty: 2,000 pages, each in its own document.
constexpr const char* kMedium = "tinnitus";
constexpr const char* kTwoChars = "qz";  // found nowhere: the scan reads everything

std::string page_text(std::mt19937& rng, int page_no) {
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
  while (text.size() < kPageBytes) {
    text += kWords[pick(rng)];
    text += ' ';
  }
  if (page_no % 5000 == 17) text += kRare;
  if (page_no % 50 == 3) text += kMedium;
  return text;
}

void check(const qb::Status& s) {
  if (!s.ok()) throw std::runtime_error(s.error().message);
}

std::int64_t pragma(qb::Db& db, const char* sql) {
  auto s = db.prepare(sql);
  if (!s.ok() || !s->step().value()) throw std::runtime_error("pragma failed");
  return s->int64(0);
}
double database_mib(qb::Db& db) {
  return static_cast<double>(pragma(db, "PRAGMA page_count") * pragma(db, "PRAGMA page_size")) / (1024.0 * 1024.0);
}

// Rows go straight into the tables in one transaction, before the index
// exists, as in a vault from before it.
void fill(qb::Db& db) {
  std::mt19937 rng(7);
  check(db.exec("BEGIN"));
  auto doc = db.prepare("INSERT INTO documents (id, title, category, doc_date, added_at, notes) VALUES (?1, ?2, "
                        "'Other', ?3, ?4, ?5)");
  auto page = db.prepare("INSERT INTO document_text (document_id, page, text) VALUES (?1, ?2, ?3)");
  int page_no = 0;
  for (int id = 1; id <= kDocuments; ++id) {
    char added[32];
    std::snprintf(added, sizeof added, "2024-%02d-%02dT%02d:00:00Z", 1 + id % 12, 1 + id % 28, id % 24);
    doc->reset().bind(1, id).bind(2, "Record " + std::to_string(id)).bind(3, "2023-05-0" + std::to_string(1 + id % 9));
    doc->bind(4, std::string(added)).bind(5, "Visit notes " + std::to_string(id));
    check(doc->run());
    for (int p = 1; p <= kPagesPerDocument; ++p) {
      page->reset().bind(1, id).bind(2, p).bind(3, page_text(rng, ++page_no));
      check(page->run());
    }
  }
  check(db.exec("COMMIT"));
}

struct Vault {
  std::unique_ptr<qb::test::TestApp> app = std::make_unique<qb::test::TestApp>();
  double build_seconds = 0;
  double mib_before = 0;
  double mib_after = 0;
};

Vault& vault() {
  static Vault v = [] {
    Vault made;
    made.app->open_scratch_vault();
    qb::Db& db = made.app->db();
    fill(db);
    check(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    made.mib_before = database_mib(db);
    auto start = std::chrono::steady_clock::now();
    check(qb::build_search_index(db));
    made.build_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    check(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    made.mib_after = database_mib(db);
    return made;
  }();
  return v;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times `calls` calls of `call` and reports their p50 and p95.
template <class Call>
void percentiles(benchmark::State& state, int calls, Call call) {
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < calls; ++i) {
      auto start = std::chrono::steady_clock::now();
      call();
      ms.push_back(ms_since(start));
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

// `path` empty: as the command chooses (with a limit, a short scan first).
void search(benchmark::State& state, const char* term, bool limited, std::optional<qb::SearchPath> path) {
  qb::Db& db = vault().app->db();
  qb::DocumentFilter f;
  f.search = term;
  if (limited) {
    f.sort = "addedAt";
    f.descending = true;
    f.limit = 6;  // what the command palette asks for
  }
  size_t found = 0;
  const bool scans = path == qb::SearchPath::Scan || !qb::indexable_search(term);
  percentiles(state, scans ? kScanCalls : kCalls, [&] {
    auto r = path ? qb::list_documents(db, f, *path) : qb::list_documents(db, f);
    if (!r.ok()) throw std::runtime_error(r.error().message);
    found = r.value().size();
  });
  state.counters["documents"] = static_cast<double>(found);
}

#define QB_SEARCH_BENCH(name, term, limited)                                                           \
  void BM_Search##name##Chosen(benchmark::State& s) { search(s, term, limited, std::nullopt); }         \
  void BM_Search##name##Indexed(benchmark::State& s) { search(s, term, limited, qb::SearchPath::Index); } \
  void BM_Search##name##Scan(benchmark::State& s) { search(s, term, limited, qb::SearchPath::Scan); }    \
  BENCHMARK(BM_Search##name##Chosen)->Iterations(1)->Unit(benchmark::kMillisecond);                    \
  BENCHMARK(BM_Search##name##Indexed)->Iterations(1)->Unit(benchmark::kMillisecond);                   \
  BENCHMARK(BM_Search##name##Scan)->Iterations(1)->Unit(benchmark::kMillisecond);

QB_SEARCH_BENCH(LimitedRare, kRare, true)
QB_SEARCH_BENCH(LimitedCommon, kCommon, true)
QB_SEARCH_BENCH(AllRare, kRare, false)
QB_SEARCH_BENCH(AllMedium, kMedium, false)
QB_SEARCH_BENCH(AllCommon, kCommon, false)

// The same listing with no search at all: what returning every document
// costs whatever finds them (the floor of a term found in all of them).
void BM_SearchNoneAllDocuments(benchmark::State& state) {
  qb::Db& db = vault().app->db();
  percentiles(state, kCalls, [&] {
    auto r = qb::list_documents(db, qb::DocumentFilter{});
    if (!r.ok()) throw std::runtime_error(r.error().message);
    state.counters["documents"] = static_cast<double>(r.value().size());
  });
}
BENCHMARK(BM_SearchNoneAllDocuments)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two characters cannot use trigrams: every path is the scan.
void BM_SearchLimitedTwoChars(benchmark::State& s) { search(s, kTwoChars, true, std::nullopt); }
BENCHMARK(BM_SearchLimitedTwoChars)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SearchMentions(benchmark::State& state) {
  qb::Db& db = vault().app->db();
  check(db.exec("INSERT OR IGNORE INTO conditions (id, name) VALUES (1, 'audiogram')"));
  for (auto path : {qb::SearchPath::Index, qb::SearchPath::Scan}) {
    std::vector<double> ms;
    for (int i = 0; i < (path == qb::SearchPath::Index ? kCalls : 5); ++i) {
      auto start = std::chrono::steady_clock::now();
      if (!qb::condition_mentions(db, 1, path).ok()) throw std::runtime_error("mentions failed");
      ms.push_back(ms_since(start));
    }
    std::sort(ms.begin(), ms.end());
    state.counters[path == qb::SearchPath::Index ? "indexed_p50_ms" : "scan_p50_ms"] = ms[ms.size() / 2];
  }
  for (auto _ : state) {
  }
}
BENCHMARK(BM_SearchMentions)->Iterations(1)->Unit(benchmark::kMillisecond);

// Indexing the whole file from nothing, as the first unlock after an upgrade
// or a restore of an older backup does, and the vault's growth.
void BM_SearchIndexBuild(benchmark::State& state) {
  Vault& v = vault();
  for (auto _ : state) {
  }
  state.counters["build_s"] = v.build_seconds;
  state.counters["vault_mib"] = v.mib_before;
  state.counters["indexed_mib"] = v.mib_after;
  state.counters["growth_pct"] = 100.0 * (v.mib_after - v.mib_before) / v.mib_before;
}
BENCHMARK(BM_SearchIndexBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
