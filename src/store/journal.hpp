// The symptom journal: dated entries naming their condition both as free text
// and, when the text matches a known condition, as a link. Plain functions
// over the borrowed connection; callers hold the AppState lock. `now` is the
// UTC timestamp to stamp (passed in so tests can fix it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"
#include "store/record_fields.hpp"

namespace qb {

struct SymptomEntry {
  std::int64_t id = 0;
  std::string entry_date;
  std::string created_at;
  std::optional<std::string> edited_at;
  std::optional<std::string> condition;
  std::optional<std::int64_t> related_condition_id;
  std::optional<std::int64_t> severity;
  std::string description;
  std::optional<std::string> impact;
  std::optional<double> duration_hours;
};

struct NewSymptomEntry {
  std::string entry_date;
  std::optional<std::string> condition;
  std::optional<std::int64_t> related_condition_id;
  std::optional<std::int64_t> severity;
  std::string description;
  std::optional<std::string> impact;
  std::optional<double> duration_hours;
};

// entryDate and description: absent and null both mean "unchanged".
struct SymptomEntryUpdate {
  std::optional<std::string> entry_date;
  Patch<std::string> condition;
  Patch<std::int64_t> related_condition_id;
  Patch<std::int64_t> severity;
  std::optional<std::string> description;
  Patch<std::string> impact;
  Patch<double> duration_hours;
};

struct JournalFilter {
  std::optional<std::string> condition;
  std::optional<std::int64_t> related_condition_id;
  std::optional<std::string> from;
  std::optional<std::string> to;
};

Json to_json(const SymptomEntry& e);

Decoded<NewSymptomEntry> decode_new_symptom_entry(const Json& j);
Decoded<SymptomEntryUpdate> decode_symptom_entry_update(const Json& j);
Decoded<JournalFilter> decode_journal_filter(const Json& j);

// The entry, or validation "Journal entry not found.".
Result<SymptomEntry> load_entry(Db& db, std::int64_t id);

Result<SymptomEntry> create_symptom_entry(Db& db, const NewSymptomEntry& in, std::string_view now);

// Checks the whole patch before writing, then applies it (and edited_at =
// now) in one transaction, so a refused patch changes nothing.
Result<SymptomEntry> update_symptom_entry(Db& db, std::int64_t id, const SymptomEntryUpdate& patch,
                                          std::string_view now);

// Newest day first; within a day, newest-created first.
Result<std::vector<SymptomEntry>> list_symptom_entries(Db& db, const JournalFilter& filter);

Status delete_symptom_entry(Db& db, std::int64_t id);

}  // namespace qb
