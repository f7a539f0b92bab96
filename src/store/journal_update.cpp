// update_symptom_entry: the whole patch is checked first, in the order the
// messages are reported, and only then written in one transaction.
#include "store/journal.hpp"
#include "store/journal_internal.hpp"

namespace qb {

namespace {

// The patch with its checks done: what will be written.
struct CheckedUpdate {
  std::optional<std::string> description;         // trimmed
  std::optional<std::string> linked_name;         // name of the condition being linked
};

Result<CheckedUpdate> check_update(Db& db, const SymptomEntryUpdate& p) {
  CheckedUpdate out;
  if (p.description) {
    QB_ASSIGN(std::string d, required_description(*p.description));
    out.description = std::move(d);
  }
  if (p.related_condition_id.value) {
    QB_ASSIGN(std::string name, linked_condition_name(db, *p.related_condition_id.value));
    out.linked_name = std::move(name);
  }
  QB_TRY(check_severity(p.severity.value));
  return out;
}

// The link and the text move together when the link is given; the text alone
// leaves the link as it was.
Status write_condition(Db& db, std::int64_t id, const SymptomEntryUpdate& p, const CheckedUpdate& c) {
  if (p.related_condition_id.given) {
    QB_ASSIGN(Stmt s, db.prepare("UPDATE symptom_entries SET related_condition_id = ?1, condition = ?2 WHERE id = ?3"));
    const auto& text = p.related_condition_id.value ? c.linked_name : p.condition.value;
    return s.bind(1, p.related_condition_id.value).bind(2, text).bind(3, id).run();
  }
  if (p.condition.given) {
    return update_column(db, "UPDATE symptom_entries SET condition = ?1 WHERE id = ?2", p.condition.value, id);
  }
  return {};
}

Status write_update(Db& db, std::int64_t id, const SymptomEntryUpdate& p, const CheckedUpdate& c,
                    std::string_view now) {
  if (c.description) {
    QB_TRY(update_column(db, "UPDATE symptom_entries SET description = ?1 WHERE id = ?2", *c.description, id));
  }
  if (p.entry_date) {
    QB_TRY(update_column(db, "UPDATE symptom_entries SET entry_date = ?1 WHERE id = ?2", *p.entry_date, id));
  }
  QB_TRY(write_condition(db, id, p, c));
  if (p.severity.given) {
    QB_TRY(update_column(db, "UPDATE symptom_entries SET severity = ?1 WHERE id = ?2", p.severity.value, id));
  }
  if (p.impact.given) {
    QB_TRY(update_column(db, "UPDATE symptom_entries SET impact = ?1 WHERE id = ?2", p.impact.value, id));
  }
  if (p.duration_hours.given) {
    QB_TRY(update_column(db, "UPDATE symptom_entries SET duration_hours = ?1 WHERE id = ?2",
                         p.duration_hours.value, id));
  }
  return update_column(db, "UPDATE symptom_entries SET edited_at = ?1 WHERE id = ?2", now, id);
}

}  // namespace

Result<SymptomEntry> update_symptom_entry(Db& db, std::int64_t id, const SymptomEntryUpdate& patch,
                                          std::string_view now) {
  QB_TRY(load_entry(db, id));
  QB_ASSIGN(CheckedUpdate checked, check_update(db, patch));
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  QB_TRY(write_update(db, id, patch, checked, now));
  QB_TRY(tx.commit());
  return load_entry(db, id);
}

}  // namespace qb
