// Appointments: scheduled visits with notes written before and after. Plain
// functions over the borrowed connection; callers hold the AppState lock.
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

struct Appointment {
  std::int64_t id = 0;
  std::string title;
  std::optional<std::string> appt_type;
  std::optional<std::string> location;
  std::string scheduled_at;
  std::optional<std::string> notes_before;
  std::optional<std::string> notes_after;
  std::optional<std::int64_t> related_condition_id;
};

struct NewAppointment {
  std::string title;
  std::optional<std::string> appt_type;
  std::optional<std::string> location;
  std::string scheduled_at;
  std::optional<std::string> notes_before;
  std::optional<std::string> notes_after;
  std::optional<std::int64_t> related_condition_id;
};

// title and scheduledAt: absent and null both mean "unchanged".
struct AppointmentUpdate {
  std::optional<std::string> title;
  Patch<std::string> appt_type;
  Patch<std::string> location;
  std::optional<std::string> scheduled_at;
  Patch<std::string> notes_before;
  Patch<std::string> notes_after;
  Patch<std::int64_t> related_condition_id;
};

Json to_json(const Appointment& a);
Decoded<NewAppointment> decode_new_appointment(const Json& j);
Decoded<AppointmentUpdate> decode_appointment_update(const Json& j);

// The appointment, or validation "Appointment not found.".
Result<Appointment> load_appointment(Db& db, std::int64_t id);

Result<Appointment> create_appointment(Db& db, const NewAppointment& in);

// `upcoming` unset lists all oldest first; true those at or after the
// current second, oldest first; false the earlier ones, newest first.
// `now` is the current UTC timestamp, YYYY-MM-DDTHH:MM:SSZ.
Result<std::vector<Appointment>> list_appointments(Db& db, std::optional<bool> upcoming,
                                                   std::optional<std::int64_t> condition_id, std::string_view now);

// Checks the whole patch, then applies it in one transaction.
Result<Appointment> update_appointment(Db& db, std::int64_t id, const AppointmentUpdate& patch);

Status delete_appointment(Db& db, std::int64_t id);

}  // namespace qb
