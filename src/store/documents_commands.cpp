// The document commands: create, read, list, change, tag, count and feature
// documents. Input records are decoded whole before anything runs.
#include <optional>

#include "app/registrations.hpp"
#include "app/search_arrivals.hpp"
#include "store/document_counts.hpp"
#include "store/document_listing.hpp"
#include "store/documents_store.hpp"
#include "store/documents_update.hpp"
#include "store/featured.hpp"
#include "store/search_index_builder.hpp"
#include "store/stop_when.hpp"
#include "store/tags.hpp"

namespace qb {

namespace {

Reply create_document(CommandContext& c) {
  auto decoded = decode_new_document(c.args.json("new"), "create_document");
  if (auto* rejected = std::get_if<Rejection>(&decoded)) return *rejected;
  return to_reply(insert_document(c.db(), std::get<NewDocument>(decoded), FileColumns{}));
}

// A search the user has already typed past stops early (the interface drops
// its answer anyway), so the newer one behind it on the UI thread need not
// wait for a scan of every page.
Reply list_documents_command(CommandContext& c) {
  auto decoded = decode_document_filter(c.args.json("filter"), "list_documents");
  if (auto* rejected = std::get_if<Rejection>(&decoded)) return *rejected;
  const std::uint64_t arrival = RunningSearch::current();
  std::optional<StopWhen> stop;
  if (arrival != 0) stop.emplace(c.db(), [arrival] { return document_search_superseded(arrival); });
  auto listed = list_documents(c.db(), std::get<DocumentFilter>(decoded));
  if (!listed.ok() && document_search_superseded(arrival)) {
    return AppError::internal("A newer search replaced this one.");
  }
  return to_reply(std::move(listed));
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
  add_search_index_hook(d.services().state, d.services().hooks);
}

}  // namespace qb
