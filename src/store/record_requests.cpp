/*
 * Stores and reads record requests and converts them to and from JSON. Creation trims and checks
 * the input, inserts a row and reads it back, so the caller gets what the table really holds.
 * Single loads and lists share one column list and one row reader. Status changes and deletions
 * report an unknown id as a validation error.
 */
#include "store/record_requests.hpp"

#include "app/text_util.hpp"
#include "store/sql_text.hpp"

namespace qb {

namespace {

// The column order is a contract with read_request, which picks values by position. The trailing
// space separates the table name from the clause joined on.
constexpr const char* kColumns =
    "SELECT id, what, source, requested_on, reference, status, received_on, notes, created_at FROM record_requests ";

// Values fill RecordRequest in its member order, so a new column has to be placed consistently in
// the struct, the SELECT and here.
RecordRequest read_request(const Stmt& s) {
  return RecordRequest{s.int64(0),     s.text(1),     s.text(2),     s.text(3), s.opt_text(4),
                       s.text(5),      s.opt_text(6), s.opt_text(7), s.text(8)};
}

Result<RecordRequest> load_request(Db& db, std::int64_t id) {
  QB_ASSIGN(Stmt s, db.prepare(sql_join(kColumns, "WHERE id = ?1")));
  s.bind(1, id);
  QB_ASSIGN(bool found, s.step());
  if (!found) return AppError::validation("Request not found.");
  return read_request(s);
}

// Optional texts are trimmed; one left empty is no value at all.
std::optional<std::string> trimmed_or_null(const std::optional<std::string>& v) {
  // For example, "  A-12 " becomes "A-12", while "   " becomes nullopt and is stored as NULL.
  if (!v) return std::nullopt;
  std::string t = trim(*v);
  return t.empty() ? std::nullopt : std::optional(std::move(t));
}

}  // namespace

Json to_json(const RecordRequest& r) {
  Json j = Json::object();
  j["id"] = r.id;
  j["what"] = r.what;
  j["source"] = r.source;
  j["requestedOn"] = r.requested_on;
  j["reference"] = or_null(r.reference);
  j["status"] = r.status;
  j["receivedOn"] = or_null(r.received_on);
  j["notes"] = or_null(r.notes);
  j["createdAt"] = r.created_at;
  return j;
}

Decoded<NewRecordRequest> decode_new_record_request(const Json& j) {
  RecordReader r("create_record_request", "new", j);
  NewRecordRequest n;
  n.what = r.text("what");
  n.source = r.text("source");
  n.requested_on = r.text("requestedOn");
  n.reference = r.opt_text("reference");
  n.notes = r.opt_text("notes");
  return r.finish(std::move(n));
}

// The decoder accepts blank strings, so emptiness is checked here after trimming. The date is
// checked only for being present; its format is not examined.
Result<RecordRequest> create_record_request(Db& db, const NewRecordRequest& in, std::string_view now) {
  std::string what = trim(in.what);
  if (what.empty()) return AppError::validation("Say what you asked for.");
  std::string source = trim(in.source);
  if (source.empty()) return AppError::validation("Say who you asked.");
  std::string requested_on = trim(in.requested_on);
  if (requested_on.empty()) return AppError::validation("A request needs the date you sent it.");

  // Status is fixed to 'waiting' and received_on is left out, so a new request starts with no
  // received date.
  QB_ASSIGN(Stmt s, db.prepare("INSERT INTO record_requests (what, source, requested_on, reference, status, notes, "
                               "created_at) VALUES (?1, ?2, ?3, ?4, 'waiting', ?5, ?6)"));
  s.bind(1, what).bind(2, source).bind(3, requested_on);
  QB_TRY(s.bind(4, trimmed_or_null(in.reference)).bind(5, trimmed_or_null(in.notes)).bind(6, now).run());
  // The id must be read before anything else is inserted on this connection.
  return load_request(db, db.last_insert_id());
}

Result<std::vector<RecordRequest>> list_record_requests(Db& db) {
  // The comparison yields 1 for waiting and 0 otherwise, so DESC puts waiting rows first. Dates
  // sort as text, which is chronological for year-first forms such as 2024-03-01, and the id
  // settles equal dates.
  QB_ASSIGN(Stmt s, db.prepare(sql_join(kColumns, "ORDER BY (status = 'waiting') DESC, requested_on ASC, id ASC")));
  std::vector<RecordRequest> out;
  for (;;) {
    QB_ASSIGN(bool row, s.step());
    if (!row) return out;
    out.push_back(read_request(s));
  }
}

Status set_record_request_status(Db& db, std::int64_t id, std::string_view status,
                                 const std::optional<std::string>& received_on) {
  // Stays empty unless the status allows a date: "received" with 2024-03-01 stores that date,
  // while "denied" with the same date binds NULL and erases an earlier one.
  std::optional<std::string> stored_date;
  if (status == "received" || status == "partial") {
    stored_date = received_on;
  } else if (status != "waiting" && status != "denied") {
    return AppError::validation("Unknown request status.");
  }
  QB_ASSIGN(Stmt s, db.prepare("UPDATE record_requests SET status = ?1, received_on = ?2 WHERE id = ?3"));
  QB_TRY(s.bind(1, status).bind(2, stored_date).bind(3, id).run());
  // SQLite counts a matched row even when its values stay the same, so repeating the current
  // status still succeeds.
  if (db.changes() == 0) return AppError::validation("Request not found.");
  return {};
}

Status delete_record_request(Db& db, std::int64_t id) {
  return change_one_row(db, "DELETE FROM record_requests WHERE id = ?1", id, "Request not found.");
}

}  // namespace qb
