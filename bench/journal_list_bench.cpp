// list_symptom_entries over a journal of N entries (ten years of daily entries
// is about 3,650), against the floor of stepping the same rows out of SQLite
// without building records or JSON.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "store/journal.hpp"
#include "store/schema.hpp"

namespace {

// Builds a private in-memory database with the schema in place and `entries` rows. A failure
// aborts, since timings over a partly filled journal would mean nothing.
qb::Db journal_of(int entries) {
  auto db = qb::Db::open(":memory:");
  if (!db.ok() || !qb::bootstrap(db.value()).ok() || !qb::migrate(db.value()).ok()) std::abort();
  (void)db->exec("BEGIN");
  for (int i = 0; i < entries; ++i) {
    char date[16];
    // Days stop at 28, so every date is valid in any month. Entry 400 becomes 2016-01-09: 400/365
    // = 1, 400/31 = 12 wraps to month 1, and 400 % 28 = 8. Year and month advance separately, so
    // rows are not inserted in date order.
    std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 15 + i / 365 % 10, 1 + i / 31 % 12, 1 + i % 28);
    qb::NewSymptomEntry e;
    e.entry_date = date;
    e.condition = i % 3 ? "Tinnitus" : "Lower back strain";
    e.severity = 1 + i % 10;
    e.description = "Ringing in both ears after the drive home; had to leave the room twice.";
    e.impact = "Could not follow the conversation at dinner.";
    e.duration_hours = 1.5;
    if (!qb::create_symptom_entry(db.value(), e, "2025-01-01T00:00:00Z").ok()) std::abort();
  }
  (void)db->exec("COMMIT");
  // The in-memory data lives only as long as its connection, so the open handle itself is moved
  // out.
  return std::move(db).value();
}

void BM_ListSymptomEntriesJson(benchmark::State& state) {
  qb::Db db = journal_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto list = qb::list_symptom_entries(db, {});
    qb::Json out = qb::Json::array();
    for (const auto& e : list.value()) out.push_back(qb::to_json(e));
    // Serializing to text is part of the measured cost.
    benchmark::DoNotOptimize(out.dump());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StepSameRowsFloor(benchmark::State& state) {
  qb::Db db = journal_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Dates repeat and created_at is the same in every row, so ties fall through to id. Preparing
    // the statement is timed too.
    auto s = db.prepare(
        "SELECT id, entry_date, created_at, edited_at, condition, severity, description, impact, duration_hours, "
        "related_condition_id FROM symptom_entries WHERE 1=1 ORDER BY entry_date DESC, created_at DESC, id DESC");
    // Column 6, counting from zero, is the description; summing its length makes each step read
    // some text.
    std::size_t bytes = 0;
    while (s->step().value()) bytes += s->text(6).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// The argument is the number of entries, which also sets the items-per-second rate.
BENCHMARK(BM_ListSymptomEntriesJson)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSameRowsFloor)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
