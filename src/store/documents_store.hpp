// Reading and inserting document rows. Shared with the file store (import
// inserts a row with its file; export and deletion load rows). Functions
// borrow the connection for one call; callers hold the AppState lock.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"
#include "store/documents_model.hpp"

namespace qb {

// The 13 columns of DocumentRow, each prefixed "d.", for a statement that
// selects from `documents d`.
extern const std::string_view kDocumentColumns;

// Reads the 13 columns starting at column 0 of the current row.
DocumentRow read_document_row(const Stmt& s);

// The Document of the row with `id`, tags attached; kind validation
// "Document not found." when there is none.
Result<Json> load_document(Db& db, std::int64_t id);

// The row with `id`, or nullopt.
Result<std::optional<DocumentRow>> find_document_row(Db& db, std::int64_t id);

// Documents for rows, tags attached with one query per slice of rows.
Result<Json> documents_with_tags(Db& db, const std::vector<DocumentRow>& rows);

// Checks the title and categories, then inserts the row with `file` and its
// tags in one transaction of its own (nothing is left behind on failure; do
// not call it inside another transaction) and returns the new Document.
// `added_at` is the current UTC time.
Result<Json> insert_document(Db& db, const NewDocument& doc, const FileColumns& file);

}  // namespace qb
