// The journal's JSON shapes: the SymptomEntry reply and the three inputs.
#include "store/journal.hpp"

namespace qb {

// Translates between the journal's structs and their camelCase JSON. Going out, an empty optional
// is written as an explicit null, so the reply has the same keys for every entry. Coming in, a
// RecordReader pulls the members one after another and remembers the first bad one, which finish
// returns in place of the struct.
Json to_json(const SymptomEntry& e) {
  Json j = Json::object();
  j["id"] = e.id;
  j["entryDate"] = e.entry_date;
  j["createdAt"] = e.created_at;
  j["editedAt"] = or_null(e.edited_at);
  j["condition"] = or_null(e.condition);
  j["relatedConditionId"] = or_null(e.related_condition_id);
  j["severity"] = or_null(e.severity);
  j["description"] = e.description;
  j["impact"] = or_null(e.impact);
  j["durationHours"] = or_null(e.duration_hours);
  return j;
}

Decoded<NewSymptomEntry> decode_new_symptom_entry(const Json& j) {
  RecordReader r("create_symptom_entry", "new", j);
  NewSymptomEntry n;
  n.entry_date = r.text("entryDate");
  n.condition = r.opt_text("condition");
  n.related_condition_id = r.opt_int("relatedConditionId");
  n.severity = r.opt_int("severity");
  n.description = r.text("description");
  n.impact = r.opt_text("impact");
  n.duration_hours = r.opt_number("durationHours");
  return r.finish(std::move(n));
}

// Nullable columns use the patch readers: {"severity": null} yields given = true with no value and
// clears the column, while {} leaves given false and the column alone.
Decoded<SymptomEntryUpdate> decode_symptom_entry_update(const Json& j) {
  RecordReader r("update_symptom_entry", "patch", j);
  SymptomEntryUpdate u;
  u.entry_date = r.opt_text("entryDate");
  u.condition = r.text_patch("condition");
  u.related_condition_id = r.int_patch("relatedConditionId");
  u.severity = r.int_patch("severity");
  u.description = r.opt_text("description");
  u.impact = r.text_patch("impact");
  u.duration_hours = r.number_patch("durationHours");
  return r.finish(std::move(u));
}

// No member is required, so an empty object decodes to a filter with nothing set.
Decoded<JournalFilter> decode_journal_filter(const Json& j) {
  RecordReader r("list_symptom_entries", "filter", j);
  JournalFilter f;
  f.condition = r.opt_text("condition");
  f.related_condition_id = r.opt_int("relatedConditionId");
  f.from = r.opt_text("from");
  f.to = r.opt_text("to");
  return r.finish(std::move(f));
}

}  // namespace qb
