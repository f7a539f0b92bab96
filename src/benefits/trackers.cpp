// The claim tracker, the symptom tracker and the service periods: JSON
// documents the interface owns. The back end keeps each one verbatim under
// its app_meta key inside the vault and never parses it; the interface reads
// them defensively.
#include "app/registrations.hpp"
#include "store/meta.hpp"

namespace qb {

namespace {

struct TrackerDocument {
  const char* get_command;
  const char* set_command;
  const char* meta_key;
};

constexpr TrackerDocument kDocuments[] = {
    {"get_claim_tracker", "set_claim_tracker", "claim_tracker"},
    {"get_symptom_tracker", "set_symptom_tracker", "symptom_tracker"},
    {"get_service_periods", "set_service_periods", "service_periods"},
};

// The stored text as a JSON string, or null when nothing was stored.
Result<Json> stored_text(Db& db, const char* key) {
  QB_ASSIGN(auto text, get_meta(db, key));
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace

void register_tracker_commands(Dispatcher& d) {
  for (const TrackerDocument& doc : kDocuments) {
    const char* key = doc.meta_key;
    d.add(doc.get_command, [key](CommandContext& c) { return to_reply(stored_text(c.db(), key)); });
    d.add(doc.set_command, [key](CommandContext& c) { return to_reply(set_meta(c.db(), key, c.args.str("json"))); });
  }
}

}  // namespace qb
