// list_documents through the command layer over a scratch vault of 10,000
// documents (three tags, notes and five pages of text each): no filter, a
// category, a tag, and a search term that has to read every page's text.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "store/categories.hpp"
#include "support/test_app.hpp"

namespace {

constexpr int kDocuments = 10000;
constexpr int kPages = 5;
constexpr int kWordsPerPage = 220;  // about 1,500 characters, a typed page

const char* const kWords[] = {"service", "medical", "record", "veteran", "treatment", "clinic",   "report",
                              "knee",    "hearing", "back",   "sleep",   "pain",      "duty",     "unit",
                              "exam",    "history", "noted",  "patient", "follow",    "assessment"};
const char* const kTags[] = {"knee", "hearing", "back", "sleep", "ptsd", "tinnitus", "shoulder", "migraine"};

std::string page_text(std::mt19937& rng) {
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
  for (int w = 0; w < kWordsPerPage; ++w) {
    text += kWords[pick(rng)];
    text += ' ';
  }
  return text;
}

void check(const qb::Status& s) {
  if (!s.ok()) throw std::runtime_error(s.error().message);
}

// Rows are written straight into the tables (one transaction) so set-up takes
// seconds; only the listing goes through the dispatcher.
void fill(qb::Db& db) {
  std::mt19937 rng(42);
  check(db.exec("BEGIN"));
  for (int i = 0; i < static_cast<int>(std::size(kTags)); ++i) {
    auto q = db.prepare("INSERT INTO tags (id, name) VALUES (?1, ?2)");
    check(q.value().bind(1, i + 1).bind(2, kTags[i]).run());
  }
  for (int id = 1; id <= kDocuments; ++id) {
    auto doc = db.prepare(
        "INSERT INTO documents (id, title, category, doc_date, added_at, notes, extra_categories) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    std::string date = "20" + std::to_string(10 + id % 15) + "-0" + std::to_string(1 + id % 9) + "-1" +
                       std::to_string(id % 10);
    doc.value().bind(1, id).bind(2, "Record " + std::to_string(id)).bind(3, std::string(qb::kCategories[id % 11]));
    doc.value().bind(4, date).bind(5, "2024-01-01T00:00:00Z").bind(6, "Visit notes " + std::to_string(id));
    doc.value().bind(7, id % 5 == 0 ? std::optional<std::string>(R"(["Other"])") : std::nullopt);
    check(doc.value().run());
    for (int t = 0; t < 3; ++t) {
      auto link = db.prepare("INSERT OR IGNORE INTO document_tags (document_id, tag_id) VALUES (?1, ?2)");
      check(link.value().bind(1, id).bind(2, 1 + (id + t * 3) % static_cast<int>(std::size(kTags))).run());
    }
    for (int p = 1; p <= kPages; ++p) {
      auto page = db.prepare("INSERT INTO document_text (document_id, page, text) VALUES (?1, ?2, ?3)");
      check(page.value().bind(1, id).bind(2, p).bind(3, page_text(rng)).run());
    }
  }
  check(db.exec("COMMIT"));
}

qb::test::TestApp& vault() {
  // Destroyed at exit, which removes the scratch folder.
  static std::unique_ptr<qb::test::TestApp> app = [] {
    auto a = std::make_unique<qb::test::TestApp>();
    a->open_scratch_vault();
    fill(a->db());
    return a;
  }();
  return *app;
}

void run_list(benchmark::State& state, const qb::Json& filter) {
  qb::test::TestApp& app = vault();
  size_t listed = 0;
  for (auto _ : state) {
    qb::Reply r = app.dispatcher.call("list_documents", {{"filter", filter}});
    auto* docs = std::get_if<qb::Json>(&r);
    if (!docs) {
      state.SkipWithError(qb::test::describe(r).c_str());
      return;
    }
    listed = docs->size();
    benchmark::DoNotOptimize(docs);
  }
  state.counters["documents"] = static_cast<double>(listed);
}

void BM_ListDocumentsAll(benchmark::State& state) { run_list(state, qb::Json::object()); }
void BM_ListDocumentsCategory(benchmark::State& state) { run_list(state, {{"category", "Other"}}); }
void BM_ListDocumentsTag(benchmark::State& state) { run_list(state, {{"tag", "tinnitus"}}); }
void BM_ListDocumentsSearch(benchmark::State& state) { run_list(state, {{"search", "audiogram"}}); }

// Floors for the figures above: the bare statements over the same
// connection, without filters, tags or JSON. Reading every row's columns is
// the least the unfiltered list can cost; one LIKE scan over all page text
// (every page decrypted and compared) the least the search can cost.
void run_sql(benchmark::State& state, const char* sql) {
  qb::Db& db = vault().db();
  for (auto _ : state) {
    auto q = db.prepare(sql);
    std::int64_t rows = 0;
    while (q.value().step().value()) ++rows;
    benchmark::DoNotOptimize(rows);
  }
}
void BM_FloorReadAllRows(benchmark::State& state) {
  run_sql(state,
          "SELECT id, title, category, file_blob_path, original_filename, mime_type, file_size, doc_date, "
          "added_at, notes, is_favorite, related_condition_id, extra_categories FROM documents");
}
void BM_FloorScanPageText(benchmark::State& state) {
  run_sql(state, "SELECT document_id FROM document_text WHERE text LIKE '%audiogram%'");
}

BENCHMARK(BM_ListDocumentsAll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListDocumentsCategory)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListDocumentsTag)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListDocumentsSearch)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorReadAllRows)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorScanPageText)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
