// The appointment inputs as they arrive from the interface.
#include "store/appointments.hpp"

namespace qb {

// Turns interface JSON into the typed inputs of the store functions, one RecordReader per record,
// with finish() producing the result. Titles are not trimmed or checked for blanks here; the store
// does that.
Decoded<NewAppointment> decode_new_appointment(const Json& j) {
  RecordReader r("create_appointment", "new", j);
  NewAppointment n;
  n.title = r.text("title");
  n.appt_type = r.opt_text("apptType");
  n.location = r.opt_text("location");
  n.scheduled_at = r.text("scheduledAt");
  n.notes_before = r.opt_text("notesBefore");
  n.notes_after = r.opt_text("notesAfter");
  n.related_condition_id = r.opt_int("relatedConditionId");
  return r.finish(std::move(n));
}

Decoded<AppointmentUpdate> decode_appointment_update(const Json& j) {
  RecordReader r("update_appointment", "patch", j);
  AppointmentUpdate u;
  u.title = r.opt_text("title");
  // Clearable columns use patch reads, which keep "not given" apart from "given as null"; title
  // and scheduledAt need no such distinction and use plain optionals.
  u.appt_type = r.text_patch("apptType");
  u.location = r.text_patch("location");
  u.scheduled_at = r.opt_text("scheduledAt");
  u.notes_before = r.text_patch("notesBefore");
  u.notes_after = r.text_patch("notesAfter");
  u.related_condition_id = r.int_patch("relatedConditionId");
  return r.finish(std::move(u));
}

}  // namespace qb
