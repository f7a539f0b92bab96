// The bridge commands over record requests.
#include "app/registrations.hpp"
#include "app/time_text.hpp"
#include "store/record_commands.hpp"
#include "store/record_requests.hpp"

namespace qb {

// Registers the record request handlers with the dispatcher. Creation decodes a JSON record and
// stamps the current UTC time, while the other commands take plain arguments or none and go
// straight to the store. Each handler returns the store's result, or its error, as the reply.
void register_record_request_commands(Dispatcher& d) {
  d.add("create_record_request", [](CommandContext& c) {
    return with_decoded(decode_new_record_request(c.args.json("new")), [&](const NewRecordRequest& in) {
      return record_reply(create_record_request(c.db(), in, utc_timestamp_now()));
    });
  });
  d.add("list_record_requests", [](CommandContext& c) { return list_reply(list_record_requests(c.db())); });
  // The status is passed on as raw text; set_record_request_status rejects unknown words before it
  // writes.
  d.add("set_record_request_status", [](CommandContext& c) {
    return to_reply(set_record_request_status(c.db(), c.args.i64("id"), c.args.str("status"),
                                              c.args.opt_str("receivedOn")));
  });
  d.add("delete_record_request", [](CommandContext& c) {
    return to_reply(delete_record_request(c.db(), c.args.i64("id")));
  });
}

}  // namespace qb
