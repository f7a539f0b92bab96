/*
 * Creates, reads, lists and deletes symptom entries. Creation checks the description and severity,
 * settles which condition the entry belongs to, inserts the row and returns it as read back by
 * load_entry. Single reads and lists share one column list and one row reader, so both give
 * entries of the same form. A condition can be given by id or by typed name, and the name may stay
 * unlinked.
 */
#include "store/journal.hpp"

#include <cmath>

#include "app/text_util.hpp"
#include "store/conditions.hpp"
#include "store/journal_internal.hpp"
#include "store/sql_text.hpp"

namespace qb {

namespace {

// read_entry takes these columns by position, so both must change together. The text stops before
// WHERE so that each query can add its own clause.
constexpr const char* kColumns =
    "SELECT id, entry_date, created_at, edited_at, condition, severity, description, impact, duration_hours, "
    "related_condition_id FROM symptom_entries ";

SymptomEntry read_entry(const Stmt& s) {
  SymptomEntry e;
  e.id = s.int64(0);
  e.entry_date = s.text(1);
  e.created_at = s.text(2);
  e.edited_at = s.opt_text(3);
  e.condition = s.opt_text(4);
  e.severity = s.opt_int64(5);
  e.description = s.text(6);
  e.impact = s.opt_text(7);
  e.duration_hours = s.opt_real(8);
  // A stored infinity or NaN is handed out as no duration; the row itself is left unchanged.
  if (e.duration_hours && !std::isfinite(*e.duration_hours)) e.duration_hours.reset();
  e.related_condition_id = s.opt_int64(9);
  return e;
}

// Three outcomes are possible: both empty for no condition, text alone for a name that matches
// none, or both set for a linked condition.
struct ResolvedCondition {
  std::optional<std::string> text;
  std::optional<std::int64_t> id;
};

// A typed name finds its condition ignoring (ASCII) case. When two
// conditions differ only in case, the one spelled exactly as typed wins, then
// the oldest, so the link never depends on the engine's scan order.
Result<ResolvedCondition> resolve_by_name(Db& db, const std::string& typed) {
  // The comparison in ORDER BY yields 1 or 0, so DESC puts the exact spelling first. With "asthma"
  // as id 2 and "Asthma" as id 5, typing "Asthma" finds 5, while "ASTHMA" matches neither exactly
  // and finds 2.
  QB_ASSIGN(Stmt s, db.prepare("SELECT id, name FROM conditions WHERE lower(name) = lower(?1) "
                               "ORDER BY name = ?1 DESC, id ASC LIMIT 1"));
  s.bind(1, typed);
  QB_ASSIGN(bool found, s.step());
  if (!found) return ResolvedCondition{typed, std::nullopt};
  // The condition's own spelling replaces the typed one, so the entry's text agrees with its link.
  return ResolvedCondition{s.text(1), s.int64(0)};
}

Result<ResolvedCondition> resolve_condition(Db& db, const NewSymptomEntry& in) {
  // An id takes precedence: any typed name sent with it is ignored, and an unknown id is an error
  // rather than an unlinked entry.
  if (in.related_condition_id) {
    QB_ASSIGN(auto name, linked_condition_name(db, *in.related_condition_id));
    return ResolvedCondition{name, in.related_condition_id};
  }
  // An absent name and one of blanks alone both end as an entry without a condition.
  std::string typed = in.condition ? trim(*in.condition) : std::string();
  if (typed.empty()) return ResolvedCondition{};
  return resolve_by_name(db, typed);
}

}  // namespace

Result<std::string> linked_condition_name(Db& db, std::int64_t condition_id) {
  QB_ASSIGN(auto name, condition_name(db, condition_id));
  if (!name) return AppError::validation("Condition not found.");
  return *name;
}

Status check_severity(const std::optional<std::int64_t>& severity) {
  // Severity is optional, so no value passes; 1 and 10 are accepted, 0 and 11 refused.
  if (severity && (*severity < 1 || *severity > 10)) {
    return AppError::validation("Severity must be between 1 and 10.");
  }
  return {};
}

// Returns the trimmed text, and callers should store that result rather than their input.
Result<std::string> required_description(const std::string& description) {
  std::string trimmed = trim(description);
  if (trimmed.empty()) return AppError::validation("Description is required.");
  return trimmed;
}

Result<SymptomEntry> load_entry(Db& db, std::int64_t id) {
  QB_ASSIGN(Stmt s, db.prepare(sql_join(kColumns, "WHERE id = ?1")));
  s.bind(1, id);
  QB_ASSIGN(bool found, s.step());
  if (!found) return AppError::validation("Journal entry not found.");
  return read_entry(s);
}

Result<SymptomEntry> create_symptom_entry(Db& db, const NewSymptomEntry& in, std::string_view now) {
  // All checks and the condition lookup come before the insert, so a refused entry leaves no row.
  QB_ASSIGN(std::string description, required_description(in.description));
  QB_TRY(check_severity(in.severity));
  QB_ASSIGN(ResolvedCondition cond, resolve_condition(db, in));

  QB_ASSIGN(Stmt s, db.prepare("INSERT INTO symptom_entries (entry_date, created_at, condition, related_condition_id, "
                               "severity, description, impact, duration_hours) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
  // created_at comes from the caller's now. edited_at is not among the inserted columns, so it
  // takes the column's default.
  s.bind(1, in.entry_date).bind(2, now).bind(3, cond.text).bind(4, cond.id);
  s.bind(5, in.severity).bind(6, description).bind(7, in.impact).bind(8, in.duration_hours);
  QB_TRY(s.run());
  // The returned entry can differ from the input, for example in a trimmed description or the
  // condition's stored spelling.
  return load_entry(db, db.last_insert_id());
}

Result<std::vector<SymptomEntry>> list_symptom_entries(Db& db, const JournalFilter& f) {
  // The condition that is always true lets each optional filter start with AND, whichever of them
  // are present.
  std::string sql = sql_join(kColumns, "WHERE 1=1");
  if (f.related_condition_id) sql += " AND related_condition_id = ?";
  // Compares without lower(), unlike the lookup by name when an entry is created.
  if (f.condition) sql += " AND condition = ?";
  // Both ends of the date range are included.
  if (f.from) sql += " AND entry_date >= ?";
  if (f.to) sql += " AND entry_date <= ?";
  // id breaks ties between entries created within the same second.
  sql += " ORDER BY entry_date DESC, created_at DESC, id DESC";

  QB_ASSIGN(Stmt s, db.prepare(sql));
  // The plain ? marks are numbered by their place in the text, so these binds must follow the
  // order in which the clauses were added. With only from and to set, from is 1 and to is 2.
  int n = 0;
  if (f.related_condition_id) s.bind(++n, *f.related_condition_id);
  if (f.condition) s.bind(++n, *f.condition);
  if (f.from) s.bind(++n, *f.from);
  if (f.to) s.bind(++n, *f.to);

  std::vector<SymptomEntry> out;
  for (;;) {
    // An error partway through returns at once and drops the entries read so far, so a shortened
    // list is not passed off as complete.
    QB_ASSIGN(bool row, s.step());
    if (!row) return out;
    out.push_back(read_entry(s));
  }
}

Status delete_symptom_entry(Db& db, std::int64_t id) {
  // Passes the same message that load_entry gives for an unknown id.
  return change_one_row(db, "DELETE FROM symptom_entries WHERE id = ?1", id, "Journal entry not found.");
}

}  // namespace qb
