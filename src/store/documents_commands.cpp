// The document commands: create, read, list, change, tag, count and feature
// documents. Input records are decoded whole before anything runs.
#include "app/registrations.hpp"
#include "store/document_counts.hpp"
#include "store/document_listing.hpp"
#include "store/documents_store.hpp"
#include "store/documents_update.hpp"
#include "store/featured.hpp"
#include "store/tags.hpp"

namespace qb {

namespace {

Reply create_document(CommandContext& c) {
  auto decoded = decode_new_document(c.args.json("new"), "create_document");
  if (auto* rejected = std::get_if<Rejection>(&decoded)) return *rejected;
  return to_reply(insert_document(c.db(), std::get<NewDocument>(decoded), FileColumns{}));
}

Reply list_documents_command(CommandContext& c) {
  auto decoded = decode_document_filter(c.args.json("filter"), "list_documents");
  if (auto* rejected = std::get_if<Rejection>(&decoded)) return *rejected;
  return to_reply(list_documents(c.db(), std::get<DocumentFilter>(decoded)));
}

Reply update_document_command(CommandContext& c) {
  auto decoded = decode_document_update(c.args.json("patch"), "update_document");
  if (auto* rejected = std::get_if<Rejection>(&decoded)) return *rejected;
  return to_reply(update_document(c.db(), c.args.i64("id"), std::get<DocumentUpdate>(decoded)));
}

Result<Json> ids_json(Result<std::vector<std::int64_t>> ids) {
  if (!ids.ok()) return std::move(ids).error();
  return Json(ids.value());
}

}  // namespace

void register_document_commands(Dispatcher& d) {
  d.add("create_document", create_document);
  d.add("list_documents", list_documents_command);
  d.add("get_document", [](CommandContext& c) { return to_reply(load_document(c.db(), c.args.i64("id"))); });
  d.add("update_document", update_document_command);
  d.add("set_document_tags", [](CommandContext& c) {
    return to_reply(set_document_tags(c.db(), c.args.i64("id"), c.args.strings("tags")));
  });
  d.add("list_tags", [](CommandContext& c) { return to_reply(list_tags(c.db())); });
  d.add("document_count", [](CommandContext& c) { return to_reply(document_count(c.db())); });
  d.add("category_counts", [](CommandContext& c) { return to_reply(category_counts(c.db())); });
  d.add("list_featured_documents", [](CommandContext& c) { return to_reply(list_featured_documents(c.db())); });
  d.add("toggle_featured_document",
        [](CommandContext& c) { return to_reply(ids_json(toggle_featured(c.db(), c.args.i64("id")))); });
}

}  // namespace qb
