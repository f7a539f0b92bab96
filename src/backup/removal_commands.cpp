// Commands of removal: list_removable_items and erase_everything.
#include "app/registrations.hpp"
#include "backup/removal.hpp"

namespace qb {

void register_removal_commands(Dispatcher& d) {
  d.add("list_removable_items", [](CommandContext& c) {
    return to_reply(list_removable_items(c.svc, c.args.strings("exportPaths")));
  });
  d.add("erase_everything", [](CommandContext& c) {
    auto report = erase_everything(c.svc, c.args.strings("alsoDelete"), c.args.boolean("uninstall"));
    // The report is checked before `value()` is read: a failure becomes the reply with its own
    // error moved in, and only a successful report is turned into JSON.
    if (!report.ok()) return Reply(std::move(report).error());
    return Reply(report.value().to_json());
  });
}

}  // namespace qb
