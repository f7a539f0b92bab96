/*
 * Moves deadlines between JSON, C++ records and rows of the deadlines table. Reads share one
 * column list and one row reader, so a created deadline and a listed one are built the same way.
 * Creating checks the input, inserts, then loads the stored row by its new id. Ticking off an
 * unknown id gives a validation error, not success.
 */
#include "store/deadlines.hpp"

#include "app/text_util.hpp"
#include "store/sql_text.hpp"

namespace qb {

namespace {

// read_deadline reads these columns by position (done is 5, kind is 7), so change both together.
// The trailing space lets a WHERE or ORDER BY follow.
constexpr const char* kColumns =
    "SELECT id, title, due_date, source, related_condition_id, done, created_at, kind FROM deadlines ";

Deadline read_deadline(const Stmt& s) {
  return Deadline{s.int64(0), s.text(1),        s.text(2), s.opt_text(3), s.opt_int64(4),
                  s.int64(5) != 0, s.text(6), s.text(7)};
}

Result<Deadline> load_deadline(Db& db, std::int64_t id) {
  QB_ASSIGN(Stmt s, db.prepare(sql_join(kColumns, "WHERE id = ?1")));
  s.bind(1, id);
  QB_ASSIGN(bool found, s.step());
  if (!found) return AppError::validation("Deadline not found.");
  return read_deadline(s);
}

}  // namespace

Json to_json(const Deadline& d) {
  Json j = Json::object();
  j["id"] = d.id;
  j["title"] = d.title;
  j["dueDate"] = d.due_date;
  j["source"] = or_null(d.source);
  j["relatedConditionId"] = or_null(d.related_condition_id);
  j["done"] = d.done;
  j["createdAt"] = d.created_at;
  j["kind"] = d.kind;
  return j;
}

Decoded<NewDeadline> decode_new_deadline(const Json& j) {
  RecordReader r("create_deadline", "new", j);
  NewDeadline n;
  n.title = r.text("title");
  n.due_date = r.text("dueDate");
  n.source = r.opt_text("source");
  n.related_condition_id = r.opt_int("relatedConditionId");
  // A missing kind (and a null one) means the default.
  if (auto kind = r.opt_text("kind")) n.kind = std::move(*kind);
  return r.finish(std::move(n));
}

Result<Deadline> create_deadline(Db& db, const NewDeadline& in, std::string_view now) {
  std::string title = trim(in.title);
  if (title.empty()) return AppError::validation("A short name for the deadline is required.");
  if (trim(in.due_date).empty()) return AppError::validation("The date is required.");
  if (in.kind != "filed" && in.kind != "due") return AppError::validation("Entry kind must be 'filed' or 'due'.");

  QB_ASSIGN(Stmt s, db.prepare("INSERT INTO deadlines (title, due_date, source, related_condition_id, created_at, kind) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
  s.bind(1, title).bind(2, in.due_date).bind(3, in.source).bind(4, in.related_condition_id);
  QB_TRY(s.bind(5, now).bind(6, in.kind).run());
  // The record is read back because done is not in the INSERT and takes the value the table gives
  // it. The id belongs to the connection's latest insert, so no other insert may come in between.
  return load_deadline(db, db.last_insert_id());
}

Result<std::vector<Deadline>> list_deadlines(Db& db) {
  QB_ASSIGN(Stmt s, db.prepare(sql_join(kColumns, "ORDER BY done ASC, due_date ASC, id ASC")));
  std::vector<Deadline> out;
  for (;;) {
    QB_ASSIGN(bool row, s.step());
    if (!row) return out;
    out.push_back(read_deadline(s));
  }
}

Status set_deadline_done(Db& db, std::int64_t id, bool done) {
  QB_ASSIGN(Stmt s, db.prepare("UPDATE deadlines SET done = ?1 WHERE id = ?2"));
  QB_TRY(s.bind(1, std::int64_t{done ? 1 : 0}).bind(2, id).run());
  // SQLite counts a row that the WHERE matched even when its value stays the same, so ticking a
  // done item again succeeds and zero means no such id.
  if (db.changes() == 0) return AppError::validation("Deadline not found.");
  return {};
}

Status delete_deadline(Db& db, std::int64_t id) {
  return change_one_row(db, "DELETE FROM deadlines WHERE id = ?1", id, "Deadline not found.");
}

}  // namespace qb
