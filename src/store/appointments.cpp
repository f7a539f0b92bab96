/*
 * Runs the SQL behind the appointment records. Reads share one column list and one row reader, so
 * single loads, lists and the results of writes have the same shape. Create and update validate
 * the title, write, then load the row again, so the caller gets what the database holds and not an
 * echo of its input. Failures return early as errors, and an update that stops partway is undone
 * by its transaction's destructor.
 */
#include "store/appointments.hpp"

#include "app/text_util.hpp"
#include "store/sql_text.hpp"

namespace qb {

namespace {

// The order here is a contract with read_appointment, which picks columns by position. The
// trailing space lets a WHERE clause be appended directly.
constexpr const char* kColumns =
    "SELECT id, title, appt_type, location, scheduled_at, notes_before, notes_after, related_condition_id "
    "FROM appointments ";

// Columns 2, 3, 5, 6 and 7 may be NULL and become empty optionals, so NULL stays distinct from an
// empty string.
Appointment read_appointment(const Stmt& s) {
  return Appointment{s.int64(0), s.text(1),     s.opt_text(2), s.opt_text(3),
                     s.text(4),  s.opt_text(5), s.opt_text(6), s.opt_int64(7)};
}

// Returns the trimmed text, so " Eye exam " is stored as "Eye exam" and a title of blanks alone is
// refused.
Result<std::string> required_title(const std::string& title) {
  std::string trimmed = trim(title);
  if (trimmed.empty()) return AppError::validation("Title is required.");
  return trimmed;
}

// The interface stores instants with milliseconds (…T15:30:00.000Z), which
// sort before the whole-second form of the same second (…T15:30:00Z). The
// boundary is therefore the start of the current second in the stored form,
// so an appointment at this very second still counts as upcoming.
std::string start_of_second(std::string_view now) {
  std::string s(now);
  // Only the 20-character form ending in Z is changed: "2024-05-01T15:30:00Z" becomes
  // "2024-05-01T15:30:00.000Z". Other text passes through untouched.
  if (s.size() == 20 && s.back() == 'Z') s.insert(19, ".000");
  return s;
}

}  // namespace

Json to_json(const Appointment& a) {
  Json j = Json::object();
  j["id"] = a.id;
  j["title"] = a.title;
  j["apptType"] = or_null(a.appt_type);
  j["location"] = or_null(a.location);
  j["scheduledAt"] = a.scheduled_at;
  j["notesBefore"] = or_null(a.notes_before);
  j["notesAfter"] = or_null(a.notes_after);
  j["relatedConditionId"] = or_null(a.related_condition_id);
  return j;
}

Result<Appointment> load_appointment(Db& db, std::int64_t id) {
  QB_ASSIGN(Stmt s, db.prepare(sql_join(kColumns, "WHERE id = ?1")));
  s.bind(1, id);
  QB_ASSIGN(bool found, s.step());
  if (!found) return AppError::validation("Appointment not found.");
  return read_appointment(s);
}

Result<Appointment> create_appointment(Db& db, const NewAppointment& in) {
  QB_ASSIGN(std::string title, required_title(in.title));
  QB_ASSIGN(Stmt s, db.prepare("INSERT INTO appointments (title, appt_type, location, scheduled_at, notes_before, "
                               "notes_after, related_condition_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
  s.bind(1, title).bind(2, in.appt_type).bind(3, in.location).bind(4, in.scheduled_at);
  QB_TRY(s.bind(5, in.notes_before).bind(6, in.notes_after).bind(7, in.related_condition_id).run());
  // The id is that of the connection's latest insert, so no other insert may come between run()
  // and this call.
  return load_appointment(db, db.last_insert_id());
}

Result<std::vector<Appointment>> list_appointments(Db& db, std::optional<bool> upcoming,
                                                   std::optional<std::int64_t> condition_id, std::string_view now) {
  std::string sql = kColumns;
  // This always-true test keeps ?1 in the statement, so both binds below stay valid whichever
  // branch is taken.
  if (!upcoming) sql += "WHERE ?1 IS NOT NULL";
  else if (*upcoming) sql += "WHERE scheduled_at >= ?1";
  else sql += "WHERE scheduled_at < ?1";
  // An unset condition_id binds NULL, which makes the first half true and turns the filter off.
  sql += " AND (?2 IS NULL OR related_condition_id = ?2)";
  // The first test asks whether the optional is set, the second whether it holds false; only a
  // request for past visits sorts newest first.
  sql += (upcoming && !*upcoming) ? " ORDER BY scheduled_at DESC" : " ORDER BY scheduled_at ASC";

  QB_ASSIGN(Stmt s, db.prepare(sql));
  s.bind(1, start_of_second(now)).bind(2, condition_id);
  std::vector<Appointment> out;
  for (;;) {
    QB_ASSIGN(bool row, s.step());
    if (!row) return out;
    out.push_back(read_appointment(s));
  }
}

Result<Appointment> update_appointment(Db& db, std::int64_t id, const AppointmentUpdate& p) {
  // Makes an unknown id fail up front, even when the patch is empty.
  QB_TRY(load_appointment(db, id));
  std::optional<std::string> title;
  if (p.title) {
    QB_ASSIGN(std::string t, required_title(*p.title));
    title = std::move(t);
  }
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  if (title) QB_TRY(update_column(db, "UPDATE appointments SET title = ?1 WHERE id = ?2", *title, id));
  if (p.scheduled_at) {
    QB_TRY(update_column(db, "UPDATE appointments SET scheduled_at = ?1 WHERE id = ?2", *p.scheduled_at, id));
  }
  // Holds references into p, which outlives the loop, so no patch text is copied.
  struct Nullable {
    const Patch<std::string>& patch;
    const char* sql;
  };
  for (const Nullable& n : {Nullable{p.appt_type, "UPDATE appointments SET appt_type = ?1 WHERE id = ?2"},
                            Nullable{p.location, "UPDATE appointments SET location = ?1 WHERE id = ?2"},
                            Nullable{p.notes_before, "UPDATE appointments SET notes_before = ?1 WHERE id = ?2"},
                            Nullable{p.notes_after, "UPDATE appointments SET notes_after = ?1 WHERE id = ?2"}}) {
    // A patch that is given but holds no value still runs and writes NULL; one that is not given
    // leaves the column alone.
    if (n.patch.given) QB_TRY(update_column(db, n.sql, n.patch.value, id));
  }
  // Handled apart from the table above because its patch carries an integer, not text.
  if (p.related_condition_id.given) {
    QB_TRY(update_column(db, "UPDATE appointments SET related_condition_id = ?1 WHERE id = ?2",
                         p.related_condition_id.value, id));
  }
  QB_TRY(tx.commit());
  return load_appointment(db, id);
}

Status delete_appointment(Db& db, std::int64_t id) {
  return change_one_row(db, "DELETE FROM appointments WHERE id = ?1", id, "Appointment not found.");
}

}  // namespace qb
