// Changing a document: a patch of its fields, and its tag set. Each change is
// checked whole, then written in one transaction, so a refused change leaves
// the document exactly as it was. Callers hold the AppState lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"
#include "store/documents_model.hpp"

namespace qb {

// Applies `patch` and returns the Document after the change. Refusals, in
// this order: "Title is required.", "Unknown category: …", "Document not
// found.", an unknown extra category; a database failure (for example a
// condition id that names no condition) rolls every change back.
Result<Json> update_document(Db& db, std::int64_t id, const DocumentUpdate& patch);

// Makes the normalised `tags` the document's tag set, moves its updated_at so
// phone sync sees the change, and returns the normalised list.
// "Document not found." for an unknown id.
Result<Json> set_document_tags(Db& db, std::int64_t id, const std::vector<std::string>& tags);

}  // namespace qb
