// The bridge commands over deadlines.
#include "app/registrations.hpp"
#include "app/time_text.hpp"
#include "store/deadlines.hpp"
#include "store/record_commands.hpp"

namespace qb {

// The handlers differ mainly in how a store result becomes a reply: one record, a list, or a bare
// status.
void register_deadline_commands(Dispatcher& d) {
  d.add("create_deadline", [](CommandContext& c) {
    return with_decoded(decode_new_deadline(c.args.json("new")), [&](const NewDeadline& in) {
      // The creation time is taken here at the insert; decode_new_deadline reads no such field, so
      // a caller cannot set it.
      return record_reply(create_deadline(c.db(), in, utc_timestamp_now()));
    });
  });
  d.add("list_deadlines", [](CommandContext& c) { return list_reply(list_deadlines(c.db())); });
  d.add("set_deadline_done", [](CommandContext& c) {
    return to_reply(set_deadline_done(c.db(), c.args.i64("id"), c.args.boolean("done")));
  });
  d.add("delete_deadline", [](CommandContext& c) { return to_reply(delete_deadline(c.db(), c.args.i64("id"))); });
}

}  // namespace qb
