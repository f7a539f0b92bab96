/*
 * Turns JSON records into typed structs, and a stored row with its tags back into JSON. Each
 * decoder builds a MemberReader over the input, reads the members into a default-constructed
 * struct and hands both to finish, which returns either the struct or a Rejection. The failure
 * text inside the reader is the state the reads share, so a decoder runs straight through without
 * testing after each member. Keys that a decoder does not ask for are ignored.
 */
#include "store/documents_model.hpp"

#include <utility>

#include "store/categories.hpp"

namespace qb {

namespace {

// Reads the members of one input record in order and keeps the reason of the
// first bad one; later reads do nothing once a member has failed.
class MemberReader {
 public:
  // Keeps a reference, not a copy, so the Json must outlive the reader. When the value is not an
  // object the failure is set here, and member then returns before it calls find on it.
  explicit MemberReader(const Json& j) : j_(j) {
    if (auto bad = check_value(j, ArgType::Object)) failure_ = std::move(bad);
  }

  const std::optional<std::string>& failure() const { return failure_; }

  void required(std::string_view key, std::string& out) {
    // A null is not skipped as it is in optional; it goes to the type check like any other value.
    if (const Json* v = member(key, /*required=*/true); v && accept(*v, ArgType::String)) out = v->get<std::string>();
  }
  // Absent and null both leave `out` empty.
  template <class T>
  void optional(std::string_view key, std::optional<T>& out, ArgType type) {
    if (const Json* v = member(key); v && !v->is_null() && accept(*v, type)) out = get<T>(*v);
  }
  // Absent leaves `out` empty; null makes it hold an empty inner value.
  template <class T>
  void clearable(std::string_view key, Clearable<T>& out, ArgType type) {
    const Json* v = member(key);
    if (!v) return;
    if (v->is_null()) {
      // With no argument this builds an outer value whose inner optional is empty. Assigning
      // std::nullopt would empty the outer one instead, and the member would read as absent.
      out.emplace();
    } else if (accept(*v, type)) {
      out.emplace(get<T>(*v));
    }
  }
  // Absent keeps the default; present (null included) must be a list.
  void list(std::string_view key, std::vector<std::string>& out) {
    if (const Json* v = member(key); v && accept(*v, ArgType::StringList)) out = v->get<std::vector<std::string>>();
  }

 private:
  // Call it only after accept has passed the same value: the integer branch dereferences
  // as_strict_i64 without testing it.
  template <class T>
  static T get(const Json& v) {
    if constexpr (std::is_same_v<T, std::int64_t>) {
      return *as_strict_i64(v);
    } else {
      return v.get<T>();
    }
  }

  const Json* member(std::string_view key, bool required = false) {
    // This test is what turns later reads into no-ops and keeps the first reason from being
    // overwritten.
    if (failure_) return nullptr;
    auto it = j_.find(std::string(key));
    if (it != j_.end()) return &*it;
    if (required) failure_ = "missing field `" + std::string(key) + "`";
    return nullptr;
  }

  bool accept(const Json& v, ArgType type) {
    if (auto bad = check_value(v, type)) failure_ = std::move(bad);
    // member hands out a pointer only while failure_ is empty, so a failure seen here comes from
    // this check.
    return !failure_;
  }

  const Json& j_;
  std::optional<std::string> failure_;
};

// The decoders rely on this one test of the reader's failure; on a failure the partly filled value
// is dropped.
template <class T>
std::variant<T, Rejection> finish(const MemberReader& r, T value, std::string_view command, std::string_view arg) {
  if (r.failure()) return Rejection{invalid_args_text(command, arg, *r.failure())};
  return value;
}

Json nullable(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
Json nullable(const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

// For {"title":"A"} the title is read, the missing category sets the failure, and the five reads
// after it do nothing. An empty title passes here, since only its type is checked; insert_document
// refuses it later.
std::variant<NewDocument, Rejection> decode_new_document(const Json& j, std::string_view command,
                                                         std::string_view arg) {
  MemberReader r(j);
  NewDocument d;
  r.required("title", d.title);
  r.required("category", d.category);
  r.list("extraCategories", d.extra_categories);
  r.optional("docDate", d.doc_date, ArgType::String);
  r.optional("notes", d.notes, ArgType::String);
  r.optional("relatedConditionId", d.related_condition_id, ArgType::Int);
  r.list("tags", d.tags);
  return finish(r, std::move(d), command, arg);
}

// {"title":null,"notes":null} leaves the title alone but clears the notes, because title is read
// with optional and notes with clearable.
std::variant<DocumentUpdate, Rejection> decode_document_update(const Json& j, std::string_view command,
                                                               std::string_view arg) {
  MemberReader r(j);
  DocumentUpdate u;
  r.optional("title", u.title, ArgType::String);
  r.optional("category", u.category, ArgType::String);
  r.optional("extraCategories", u.extra_categories, ArgType::StringList);
  r.clearable("docDate", u.doc_date, ArgType::String);
  r.clearable("notes", u.notes, ArgType::String);
  r.optional("isFavorite", u.is_favorite, ArgType::Bool);
  r.clearable("relatedConditionId", u.related_condition_id, ArgType::Int);
  return finish(r, std::move(u), command, arg);
}

std::variant<DocumentFilter, Rejection> decode_document_filter(const Json& j, std::string_view command,
                                                               std::string_view arg) {
  MemberReader r(j);
  DocumentFilter f;
  std::optional<bool> favorites_only;
  std::optional<bool> missing_text;
  r.optional("category", f.category, ArgType::String);
  r.optional("tag", f.tag, ArgType::String);
  r.optional("search", f.search, ArgType::String);
  r.optional("favoritesOnly", favorites_only, ArgType::Bool);
  r.optional("relatedConditionId", f.related_condition_id, ArgType::Int);
  r.optional("missingText", missing_text, ArgType::Bool);
  r.optional("sort", f.sort, ArgType::String);
  // Stays optional in the filter, unlike the two flags below, so leaving it out remains distinct
  // from false.
  r.optional("descending", f.descending, ArgType::Bool);
  r.optional("limit", f.limit, ArgType::Int);
  f.favorites_only = favorites_only.value_or(false);
  f.missing_text = missing_text.value_or(false);
  return finish(r, std::move(f), command, arg);
}

// Empty optionals are written as null rather than left out, so each key is present in every
// Document.
Json document_json(const DocumentRow& row, const std::vector<std::string>& tags) {
  Json j = Json::object();
  j["id"] = row.id;
  j["title"] = row.title;
  j["category"] = row.category;
  j["categories"] = document_categories(row.category, row.extra_categories);
  j["fileBlobPath"] = row.file_blob_path;
  j["originalFilename"] = nullable(row.original_filename);
  j["mimeType"] = nullable(row.mime_type);
  j["fileSize"] = nullable(row.file_size);
  j["docDate"] = nullable(row.doc_date);
  j["addedAt"] = row.added_at;
  j["notes"] = nullable(row.notes);
  j["isFavorite"] = row.is_favorite;
  j["relatedConditionId"] = nullable(row.related_condition_id);
  j["tags"] = tags;
  return j;
}

}  // namespace qb
