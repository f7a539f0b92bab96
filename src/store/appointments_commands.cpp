// The bridge commands over appointments.
#include "app/registrations.hpp"
#include "app/time_text.hpp"
#include "store/appointments.hpp"
#include "store/record_commands.hpp"

namespace qb {

// Registers the four appointment commands, each a thin step from named arguments to a store
// function and back to a reply. Create and update decode their JSON record first and reach the
// store through the callback that receives the decoded value.
void register_appointment_commands(Dispatcher& d) {
  d.add("create_appointment", [](CommandContext& c) {
    return with_decoded(decode_new_appointment(c.args.json("new")), [&](const NewAppointment& in) {
      return record_reply(create_appointment(c.db(), in));
    });
  });
  d.add("list_appointments", [](CommandContext& c) {
    // An absent "upcoming" stays unset and lists everything. The clock is read on each call, so
    // the boundary moves with time.
    return list_reply(list_appointments(c.db(), c.args.opt_bool("upcoming"), c.args.opt_i64("relatedConditionId"),
                                        utc_timestamp_now()));
  });
  d.add("update_appointment", [](CommandContext& c) {
    return with_decoded(decode_appointment_update(c.args.json("patch")), [&](const AppointmentUpdate& p) {
      // The id travels beside the patch, not inside it.
      return record_reply(update_appointment(c.db(), c.args.i64("id"), p));
    });
  });
  d.add("delete_appointment", [](CommandContext& c) {
    return to_reply(delete_appointment(c.db(), c.args.i64("id")));
  });
}

}  // namespace qb
