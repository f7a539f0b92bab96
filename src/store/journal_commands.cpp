// The bridge commands over the symptom journal.
#include "app/registrations.hpp"
#include "app/time_text.hpp"
#include "store/journal.hpp"
#include "store/record_commands.hpp"

namespace qb {

// Registers the journal's handlers with the dispatcher. Each handler with a JSON record decodes it
// first and calls the store function only if that succeeds, so a rejected argument is answered
// without touching the database. The store's result is then turned into a record, list or status
// reply.
void register_journal_commands(Dispatcher& d) {
  d.add("create_symptom_entry", [](CommandContext& c) {
    return with_decoded(decode_new_symptom_entry(c.args.json("new")), [&](const NewSymptomEntry& in) {
      return record_reply(create_symptom_entry(c.db(), in, utc_timestamp_now()));
    });
  });
  d.add("list_symptom_entries", [](CommandContext& c) {
    return with_decoded(decode_journal_filter(c.args.json("filter")), [&](const JournalFilter& f) {
      return list_reply(list_symptom_entries(c.db(), f));
    });
  });
  // The id is read inside the callback, so a patch that fails to decode is reported first.
  d.add("update_symptom_entry", [](CommandContext& c) {
    return with_decoded(decode_symptom_entry_update(c.args.json("patch")), [&](const SymptomEntryUpdate& p) {
      return record_reply(update_symptom_entry(c.db(), c.args.i64("id"), p, utc_timestamp_now()));
    });
  });
  d.add("delete_symptom_entry", [](CommandContext& c) {
    return to_reply(delete_symptom_entry(c.db(), c.args.i64("id")));
  });
}

}  // namespace qb
