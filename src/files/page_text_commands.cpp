// Page text commands: store and read a document's text, and the checks built
// on it. All run under the AppState lock the guard takes.
#include "app/registrations.hpp"
#include "files/page_text.hpp"

namespace qb {

void register_page_text_commands(Dispatcher& d) {
  d.add("set_document_text", [](CommandContext& c) {
    return to_reply(set_document_text(c.db(), c.args.i64("id"), c.args.strings("pages")));
  });
  d.add("document_text_status",
        [](CommandContext& c) { return to_reply(document_text_status(c.db(), c.args.i64("id"))); });
  d.add("get_document_text", [](CommandContext& c) { return to_reply(get_document_text(c.db(), c.args.i64("id"))); });
  d.add("condition_mentions",
        [](CommandContext& c) { return to_reply(condition_mentions(c.db(), c.args.i64("conditionId"))); });
  d.add("copy_integrity_flags", [](CommandContext& c) { return to_reply(copy_integrity_flags(c.db())); });
}

}  // namespace qb
