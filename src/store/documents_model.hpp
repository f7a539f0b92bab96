// The document records exchanged with the interface: the row as stored, its
// JSON form (Document), and the decoders of the input records NewDocument,
// DocumentUpdate and DocumentFilter. Decoders check every member before
// anything is used, so bad input never reaches the database. Pure; safe from
// any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/args.hpp"
#include "app/json.hpp"

namespace qb {

// One row of `documents`, the 13 columns every reader selects, in order.
struct DocumentRow {
  std::int64_t id = 0;
  std::string title;
  std::string category;
  std::string file_blob_path;
  std::optional<std::string> original_filename;
  std::optional<std::string> mime_type;
  std::optional<std::int64_t> file_size;
  std::optional<std::string> doc_date;
  std::string added_at;
  std::optional<std::string> notes;
  bool is_favorite = false;
  std::optional<std::int64_t> related_condition_id;
  std::optional<std::string> extra_categories;
};

// The stored file of a document; empty path and nulls for a record without one.
struct FileColumns {
  std::string blob_path;
  std::optional<std::string> original_filename;
  std::optional<std::string> mime_type;
  std::optional<std::int64_t> file_size;
};

struct NewDocument {
  std::string title;
  std::string category;
  std::vector<std::string> extra_categories;
  std::optional<std::string> doc_date;
  std::optional<std::string> notes;
  std::optional<std::int64_t> related_condition_id;
  std::vector<std::string> tags;
};

// A member that may be left alone, cleared or set: outer nullopt means
// "absent, keep", an inner nullopt means "set to NULL".
template <class T>
using Clearable = std::optional<std::optional<T>>;

struct DocumentUpdate {
  std::optional<std::string> title;
  std::optional<std::string> category;
  std::optional<std::vector<std::string>> extra_categories;
  Clearable<std::string> doc_date;
  Clearable<std::string> notes;
  std::optional<bool> is_favorite;
  Clearable<std::int64_t> related_condition_id;
};

struct DocumentFilter {
  std::optional<std::string> category;
  std::optional<std::string> tag;
  std::optional<std::string> search;
  bool favorites_only = false;
  std::optional<std::int64_t> related_condition_id;
  bool missing_text = false;
  std::optional<std::string> sort;
  std::optional<bool> descending;
  std::optional<std::int64_t> limit;
};

// Decoders of the argument `arg` of `command`; a bad member gives the
// bridge's invalid-args rejection naming that argument.
std::variant<NewDocument, Rejection> decode_new_document(const Json& j, std::string_view command,
                                                         std::string_view arg = "new");
std::variant<DocumentUpdate, Rejection> decode_document_update(const Json& j, std::string_view command,
                                                               std::string_view arg = "patch");
std::variant<DocumentFilter, Rejection> decode_document_filter(const Json& j, std::string_view command,
                                                               std::string_view arg = "filter");

// The Document object for a row and its tag names.
Json document_json(const DocumentRow& row, const std::vector<std::string>& tags);

}  // namespace qb
