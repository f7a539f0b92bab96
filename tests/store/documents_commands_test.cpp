// The document commands through the bridge: creating, reading, patching,
// tagging, counting and featuring documents.
#include <gtest/gtest.h>

#include <regex>

#include "support/test_app.hpp"

namespace qb::test {
namespace {

// Gives every test its own app with a freshly opened scratch vault, plus short wrappers for the
// commands used most. Commands go through the bridge, while the SQL helpers reach the same
// database directly to plant rows or read columns that the replies do not show.
class DocumentCommands : public ::testing::Test {
 protected:
  void SetUp() override { app.open_scratch_vault(); }

  Json create(Json fields) { return app.ok("create_document", {{"new", std::move(fields)}}); }
  // Shortcut for tests that need a document but do not care about its contents beyond title and
  // category.
  Json titled(const std::string& title, const std::string& category = "Other") {
    return create({{"title", title}, {"category", category}});
  }
  Json get(std::int64_t id) { return app.ok("get_document", {{"id", id}}); }
  // Returns the document as the command reports it after the patch, which tests compare with a
  // separate read.
  Json update(std::int64_t id, Json patch) { return app.ok("update_document", {{"id", id}, {"patch", patch}}); }
  // For patches that are well formed but refused by the command. Input of the wrong type fails
  // earlier and is checked with app.rejection instead.
  AppError update_err(std::int64_t id, Json patch) {
    return app.err("update_document", {{"id", id}, {"patch", patch}});
  }

  // One value straight from the database, as text ("NULL" for null).
  std::string sql_text(const std::string& sql) {
    auto q = app.db().prepare(sql);
    // EXPECT is used because the fatal ASSERT macros work only in functions that return void.
    EXPECT_TRUE(q.ok()) << q.error().message;
    auto row = q.value().step();
    EXPECT_TRUE(row.ok() && row.value()) << sql;
    return q.value().opt_text(0).value_or("NULL");
  }
  // A failed ASSERT leaves just this helper; the calling test is marked as failed but carries on.
  void sql(const std::string& statements) { ASSERT_TRUE(app.db().exec(statements).ok()) << statements; }
  // Sets every updated_at to `value` past the trigger that would move it again.
  void pin_updated_at(const std::string& value) {
    // The trigger's own definition is read before the drop, since sqlite_master forgets it
    // afterwards. Running that same text again restores it exactly, so later updates move
    // updated_at as usual.
    std::string trigger = sql_text("SELECT sql FROM sqlite_master WHERE name = 'trg_documents_sync_update'");
    sql("DROP TRIGGER trg_documents_sync_update; UPDATE documents SET updated_at = '" + value + "'; " + trigger);
  }

  TestApp app;
};

// Collects the member names in iteration order. The expected lists are not alphabetical, so
// comparisons with them also fix the order in which members are sent.
std::vector<std::string> keys_of(const Json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST_F(DocumentCommands, CreateReturnsTheWholeDocumentInOrder) {
  // The condition must exist first, because relatedConditionId is a foreign key and creation would
  // fail without it.
  sql("INSERT INTO conditions (id, name) VALUES (4, 'Tinnitus')");
  // Mixes the ways fields are treated: the title is trimmed, the notes keep their spaces, and the
  // unknown key is ignored without an error. Of the tags, EARS merges into the earlier ears, and
  // Audiology sorts first.
  Json doc = create({{"title", "  Hearing test  "},
                     {"category", "VA Medical Records"},
                     {"extraCategories", {"Other"}},
                     {"docDate", "2021-03-14"},
                     {"notes", "  left ear  "},
                     {"relatedConditionId", 4},
                     {"tags", {"ears", " Audiology ", "EARS"}},
                     {"unknownKey", true}});
  EXPECT_EQ(keys_of(doc), (std::vector<std::string>{"id", "title", "category", "categories", "fileBlobPath",
                                                    "originalFilename", "mimeType", "fileSize", "docDate", "addedAt",
                                                    "notes", "isFavorite", "relatedConditionId", "tags"}));
  EXPECT_EQ(doc["title"], "Hearing test");
  EXPECT_EQ(doc["category"], "VA Medical Records");
  EXPECT_EQ(doc["categories"], Json({"VA Medical Records", "Other"}));
  // A document created without a file has an empty path, while file name, type and size are null.
  EXPECT_EQ(doc["fileBlobPath"], "");
  EXPECT_TRUE(doc["originalFilename"].is_null() && doc["mimeType"].is_null() && doc["fileSize"].is_null());
  EXPECT_EQ(doc["docDate"], "2021-03-14");
  EXPECT_TRUE(std::regex_match(doc["addedAt"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
      << doc["addedAt"];
  EXPECT_EQ(doc["notes"], "  left ear  ");
  EXPECT_EQ(doc["isFavorite"], false);
  EXPECT_EQ(doc["relatedConditionId"], 4);
  EXPECT_EQ(doc["tags"], Json({"Audiology", "ears"}));
  // The reply to create must equal a later read, so a caller can use it without fetching the
  // document again.
  EXPECT_EQ(get(doc["id"]), doc);
}

TEST_F(DocumentCommands, CreateStoresExtraCategoriesInCanonicalOrder) {
  Json doc = create({{"title", "Bank letter"},
                     {"category", "Financial"},
                     {"extraCategories", {"Other", "Financial", "VA Medical Records", "Other"}}});
  EXPECT_EQ(doc["categories"], Json({"Financial", "VA Medical Records", "Other"}));
  // No filter is needed yet, as the table holds one row at this point.
  EXPECT_EQ(sql_text("SELECT extra_categories FROM documents"), R"(["VA Medical Records","Other"])");
  // Building the query creates a second document, which is why this one selects by id. Without
  // extras the column is null, not an empty array.
  EXPECT_EQ(sql_text("SELECT extra_categories FROM documents WHERE id = " +
                     std::to_string(titled("Plain", "Financial")["id"].get<std::int64_t>())),
            "NULL");
}

TEST_F(DocumentCommands, CreateRefusalsLeaveNothingBehind) {
  struct Case {
    Json fields;
    std::string message;
  };
  // The second row has both a blank title and an unknown category, and the title message wins. The
  // last row passes the command's own checks and fails in the database on the missing condition.
  const Case cases[] = {
      {{{"title", "   "}, {"category", "Other"}}, "Title is required."},
      {{{"title", ""}, {"category", "Bogus"}}, "Title is required."},
      {{{"title", "T"}, {"category", "other"}}, "Unknown category: other"},
      {{{"title", "T"}, {"category", "Financial"}, {"extraCategories", {"Other", "financial"}}},
       "Unknown category: financial"},
      {{{"title", "T"}, {"category", "Other"}, {"relatedConditionId", 999}, {"tags", {"kept?"}}},
       "Database error: FOREIGN KEY constraint failed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app.err("create_document", {{"new", c.fields}}).message, c.message) << c.fields;
  }
  EXPECT_EQ(app.ok("document_count"), 0);
  // The foreign key row also carried a tag. An empty list shows that no tag outlives the failed
  // creation.
  EXPECT_EQ(app.ok("list_tags"), Json::array());
}

// A wrong or missing field is refused while the arguments are decoded. The message names the
// argument, the command and the offending value, in contrast to the validation errors above.
TEST_F(DocumentCommands, BadInputRecordsAreRejectedBeforeTheyRun) {
  const std::string create_prefix = "invalid args `new` for command `create_document`: ";
  // Null is no substitute for a required string, the text "4" is not converted to a number, 1.5 is
  // not rounded, and a comma-separated string is not split into tags.
  const std::pair<Json, std::string> cases[] = {
      {{{"category", "Other"}}, "missing field `title`"},
      {{{"title", "T"}}, "missing field `category`"},
      {{{"title", 5}, {"category", "Other"}}, "invalid type: integer `5`, expected a string"},
      {{{"title", nullptr}, {"category", "Other"}}, "invalid type: null, expected a string"},
      {{{"title", "T"}, {"category", "Other"}, {"extraCategories", {1}}},
       "invalid type: integer `1`, expected a string"},
      {{{"title", "T"}, {"category", "Other"}, {"docDate", 20210314}},
       "invalid type: integer `20210314`, expected a string"},
      {{{"title", "T"}, {"category", "Other"}, {"relatedConditionId", "4"}},
       "invalid type: string \"4\", expected i64"},
      {{{"title", "T"}, {"category", "Other"}, {"relatedConditionId", 1.5}},
       "invalid type: floating point `1.5`, expected i64"},
      {{{"title", "T"}, {"category", "Other"}, {"tags", "a,b"}},
       "invalid type: string \"a,b\", expected a sequence of strings"},
  };
  for (const auto& [fields, reason] : cases) {
    EXPECT_EQ(app.rejection("create_document", {{"new", fields}}), create_prefix + reason) << fields;
  }
  EXPECT_EQ(app.ok("document_count"), 0);

  std::int64_t id = titled("Kept")["id"];
  // The title in this patch is valid, but the wrongly typed flag rejects the whole record, so the
  // title must still read Kept at the end.
  EXPECT_EQ(app.rejection("update_document", {{"id", id}, {"patch", {{"title", "New"}, {"isFavorite", "yes"}}}}),
            "invalid args `patch` for command `update_document`: invalid type: string \"yes\", expected a boolean");
  EXPECT_EQ(app.rejection("list_documents", {{"filter", {{"limit", "5"}}}}),
            "invalid args `filter` for command `list_documents`: invalid type: string \"5\", expected i64");
  EXPECT_EQ(get(id)["title"], "Kept");
}

TEST_F(DocumentCommands, UnknownIdsAreNotFound) {
  EXPECT_EQ(app.err("get_document", {{"id", 999}}), AppError::validation("Document not found."));
  EXPECT_EQ(update_err(999, {{"notes", "x"}}), AppError::validation("Document not found."));
  EXPECT_EQ(update_err(999, {{"category", "Other"}}), AppError::validation("Document not found."));
  // The blank title is reported even though the id does not exist, so the title is checked before
  // the document is looked up.
  EXPECT_EQ(update_err(999, {{"title", " "}}), AppError::validation("Title is required."));
  EXPECT_EQ(app.err("set_document_tags", {{"id", 999}, {"tags", {"a"}}}), AppError::validation("Document not found."));
  // The refused tag call must not leave its tag behind without a document.
  EXPECT_EQ(app.ok("list_tags"), Json::array());
}

TEST_F(DocumentCommands, EveryCommandIsRefusedWhileLocked) {
  {
    // The inner block ends the lock before the loop below, so that a command taking the same mutex
    // is not blocked by the test.
    std::lock_guard lock(app.svc.state.mutex);
    app.svc.state.drop_vault();
  }
  // The arguments are well formed, so decoding cannot be what stops the calls. The vault was empty
  // before it was dropped, yet calls with id 1 must answer locked and not that the document is
  // missing.
  const std::pair<std::string, Json> calls[] = {
      {"create_document", {{"new", {{"title", "T"}, {"category", "Other"}}}}},
      {"list_documents", {{"filter", Json::object()}}},
      {"get_document", {{"id", 1}}},
      {"update_document", {{"id", 1}, {"patch", Json::object()}}},
      {"set_document_tags", {{"id", 1}, {"tags", Json::array()}}},
      {"list_tags", Json::object()},
      {"document_count", Json::object()},
      {"category_counts", Json::object()},
      {"list_featured_documents", Json::object()},
      {"toggle_featured_document", {{"id", 1}}},
  };
  for (const auto& [name, args] : calls) EXPECT_EQ(app.err(name, args), AppError::locked()) << name;
}

// Patch semantics: absent keeps, null keeps or clears (by field), a value sets.
TEST_F(DocumentCommands, UpdateTellsAbsentNullAndValueApart) {
  // Both conditions are needed: the base document points to 4 and the last case moves the link to
  // 5.
  sql("INSERT INTO conditions (id, name) VALUES (4, 'Tinnitus'), (5, 'Knee')");
  const Json base = {{"title", "Original"},     {"category", "Financial"}, {"extraCategories", {"Other"}},
                     {"docDate", "2020-01-02"}, {"notes", "first"},       {"relatedConditionId", 4}};
  // One patch and the members it should lead to. Members that are not listed are not compared, so
  // each row names what it is about.
  struct Case {
    Json patch;
    Json expected;  // members of the Document after the patch
  };
  // Null keeps the stored value for title, category, extraCategories and isFavorite, but clears
  // docDate, notes and relatedConditionId. When a value is set, the title is trimmed and the notes
  // are stored as given.
  const Case cases[] = {
      {Json::object(),
       {{"title", "Original"}, {"docDate", "2020-01-02"}, {"notes", "first"}, {"relatedConditionId", 4}}},
      {{{"title", nullptr}, {"category", nullptr}, {"extraCategories", nullptr}, {"isFavorite", nullptr}},
       {{"title", "Original"}, {"categories", {"Financial", "Other"}}, {"isFavorite", false}}},
      {{{"docDate", nullptr}, {"notes", nullptr}, {"relatedConditionId", nullptr}},
       {{"docDate", nullptr}, {"notes", nullptr}, {"relatedConditionId", nullptr}, {"title", "Original"}}},
      {{{"title", "  Renamed "}, {"docDate", "2021-12-31"}, {"notes", "  spaced  "}, {"relatedConditionId", 5},
        {"isFavorite", true}},
       {{"title", "Renamed"}, {"docDate", "2021-12-31"}, {"notes", "  spaced  "}, {"relatedConditionId", 5},
        {"isFavorite", true}}},
  };
  for (const auto& c : cases) {
    // A new document for every case keeps one patch from affecting the next.
    std::int64_t id = create(base)["id"];
    Json after = update(id, c.patch);
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
      EXPECT_EQ(after[it.key()], it.value()) << c.patch << " member " << it.key();
    }
    // Reading again shows that the reply reflects what was stored, not merely what was asked for.
    EXPECT_EQ(get(id), after);
  }
}

TEST_F(DocumentCommands, EmptyPatchDoesNotTouchTheRow) {
  std::int64_t id = titled("Untouched")["id"];
  // A marker that no clock would produce, so any update of the row would show as a changed text.
  pin_updated_at("then");
  update(id, Json::object());
  EXPECT_EQ(sql_text("SELECT updated_at FROM documents"), "then");
}

TEST_F(DocumentCommands, UpdateKeepsExtraCategoriesConsistentWithThePrimary) {
  // A starting category with its extras, the patch, and the result in two forms: the combined list
  // in the reply and the raw column text, with NULL for no extras.
  struct Case {
    std::string category;
    Json extras;
    Json patch;
    Json categories;
    std::string stored;
  };
  // The stored extras must not contain the primary, even when only the primary changes. In the
  // first row Other moves from extra to primary, so nothing remains and the column becomes null.
  // In the last row both change together, and the new extras are measured against the new primary:
  // Other is dropped, while Financial may now stay.
  const Case cases[] = {
      {"Financial", {"Other"}, {{"category", "Other"}}, {"Other"}, "NULL"},
      {"Financial", {"Other"}, {{"category", "VA Medical Records"}}, {"VA Medical Records", "Other"},
       R"(["Other"])"},
      {"Financial", {"Other"}, {{"extraCategories", Json::array()}}, {"Financial"}, "NULL"},
      {"Financial", Json::array(), {{"extraCategories", {"Other", "Financial", "Personal Statements"}}},
       {"Financial", "Personal Statements", "Other"}, R"(["Personal Statements","Other"])"},
      {"Financial", {"Other"}, {{"category", "Other"}, {"extraCategories", {"Financial", "Other"}}},
       {"Other", "Financial"}, R"(["Financial"])"},
  };
  for (const auto& c : cases) {
    std::int64_t id = create({{"title", "T"}, {"category", c.category}, {"extraCategories", c.extras}})["id"];
    // The reply puts the primary first and the extras after it in canonical order.
    EXPECT_EQ(update(id, c.patch)["categories"], c.categories) << c.patch;
    EXPECT_EQ(sql_text("SELECT extra_categories FROM documents WHERE id = " + std::to_string(id)), c.stored);
  }
}

TEST_F(DocumentCommands, RefusedPatchChangesNothing) {
  Json before = create({{"title", "Original"}, {"category", "Financial"}, {"notes", "n"}});
  std::int64_t id = before["id"];
  // Every patch pairs an acceptable change with a bad one. The missing condition is noticed only
  // by the database, so the other changes sent with it must be undone; the remaining rows are
  // refused by validation.
  const std::pair<Json, AppError> cases[] = {
      {{{"title", "New"}, {"notes", "changed"}, {"relatedConditionId", 999}},
       AppError::database("FOREIGN KEY constraint failed")},
      {{{"title", "New"}, {"category", "Other"}, {"extraCategories", {"Bogus"}}},
       AppError::validation("Unknown category: Bogus")},
      {{{"notes", "changed"}, {"category", "financial"}}, AppError::validation("Unknown category: financial")},
      {{{"notes", "changed"}, {"title", "\t"}}, AppError::validation("Title is required.")},
  };
  for (const auto& [patch, error] : cases) {
    EXPECT_EQ(update_err(id, patch), error) << patch;
    // Comparing the whole document catches a partial change in any member, not just in the patched
    // ones.
    EXPECT_EQ(get(id), before) << patch;
  }
}

TEST_F(DocumentCommands, SetTagsNormalisesStoresAndMovesUpdatedAt) {
  std::int64_t id = titled("Tagged")["id"];
  // Creation and tagging may fall within the same second, where two real timestamps could be
  // equal. Pinning a marker makes the move visible without waiting.
  pin_updated_at("then");
  Json stored = app.ok("set_document_tags", {{"id", id}, {"tags", {"b", "  B  ", "a", "", "A"}}});
  EXPECT_EQ(stored, Json({"a", "b"}));
  EXPECT_EQ(get(id)["tags"], stored);
  // The title and other fields are unchanged, so setting tags must itself cause the row's
  // timestamp to move.
  EXPECT_NE(sql_text("SELECT updated_at FROM documents"), "then");

  // The call replaces the whole set, so a and b disappear. The order ignores case: alpha comes
  // before Zed.
  EXPECT_EQ(app.ok("set_document_tags", {{"id", id}, {"tags", {"Zed", "alpha"}}}), Json({"alpha", "Zed"}));
  EXPECT_EQ(get(id)["tags"], Json({"alpha", "Zed"}));
}

TEST_F(DocumentCommands, ReplacingTagsRemovesUnusedOnes) {
  std::int64_t one = titled("One")["id"];
  std::int64_t two = titled("Two")["id"];
  app.ok("set_document_tags", {{"id", one}, {"tags", {"x", "shared"}}});
  app.ok("set_document_tags", {{"id", two}, {"tags", {"shared"}}});
  // This takes both x and shared away from the first document. Nothing else uses x, so it is
  // removed, while shared survives through the second document.
  app.ok("set_document_tags", {{"id", one}, {"tags", {"y"}}});
  Json names = Json::array();
  for (const auto& t : app.ok("list_tags")) names.push_back(t["name"]);
  EXPECT_EQ(names, Json({"shared", "y"}));
}

TEST_F(DocumentCommands, ListTagsCountsUsesIncludingNone) {
  // The two documents spell a tag differently. Spellings are merged within one document's list but
  // not across documents, so Back and back are separate tags.
  std::int64_t one = create({{"title", "One"}, {"category", "Other"}, {"tags", {"knee", "Back"}}})["id"];
  create({{"title", "Two"}, {"category", "Other"}, {"tags", {"back"}}});
  sql("DELETE FROM documents WHERE id = " + std::to_string(one));  // tags stay until the next replacement
  Json tags = app.ok("list_tags");
  ASSERT_EQ(tags.size(), 3u);
  // Leaves the ids out, so that the comparison covers just order, spelling and count.
  std::vector<std::pair<std::string, std::int64_t>> seen;
  for (const auto& t : tags) {
    EXPECT_EQ(keys_of(t), (std::vector<std::string>{"id", "name", "count"}));
    seen.emplace_back(t["name"], t["count"]);
  }
  // Deleting the first document drops its uses of Back and knee but not the tags themselves, hence
  // the zero counts.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::int64_t>>{{"Back", 0}, {"back", 1}, {"knee", 0}}));
}

TEST_F(DocumentCommands, CountsPerDocumentAndPerCategory) {
  EXPECT_EQ(app.ok("document_count"), 0);
  // Categories without documents are left out instead of being listed with a zero.
  EXPECT_EQ(app.ok("category_counts"), Json::array());
  create({{"title", "A"}, {"category", "Financial"}, {"extraCategories", {"Other", "VA Medical Records"}}});
  create({{"title", "B"}, {"category", "Other"}});
  create({{"title", "C"}, {"category", "Other"}});
  // A row written by another client, with a repeated extra and a name outside the list.
  sql(R"(INSERT INTO documents (title, category, added_at, extra_categories)
         VALUES ('D', 'Financial', 'x', '["Other","Other","Legacy"]'))");
  EXPECT_EQ(app.ok("document_count"), 4);
  // A document counts once in every category it belongs to, so the counts add up to 8 for 4
  // documents. Other is 4 from A, B, C and D, the repeated extra in D counting once; Financial is
  // 2 from A and D. Known categories follow the canonical order, and Legacy comes after them.
  EXPECT_EQ(app.ok("category_counts"), Json::parse(R"([
      {"category":"VA Medical Records","count":1},{"category":"Financial","count":2},
      {"category":"Other","count":4},{"category":"Legacy","count":1}])"));
}

// Adds helpers for pinning. Toggling pins or unpins one document and returns the ids pinned
// afterwards, in the order they were pinned.
class FeaturedDocuments : public DocumentCommands {
 protected:
  Json toggle(std::int64_t id) { return app.ok("toggle_featured_document", {{"id", id}}); }
  // Creates n documents and returns their ids in creation order, so tests can refer to them by
  // index.
  std::vector<std::int64_t> make(int n) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < n; ++i) ids.push_back(titled("Doc " + std::to_string(i))["id"]);
    return ids;
  }
};

TEST_F(FeaturedDocuments, ToggleTwiceRestoresAndListKeepsPinningOrder) {
  auto ids = make(3);
  EXPECT_EQ(toggle(ids[2]), Json({ids[2]}));
  EXPECT_EQ(toggle(ids[0]), Json({ids[2], ids[0]}));
  EXPECT_EQ(toggle(ids[1]), Json({ids[2], ids[0], ids[1]}));
  // Unpinning closes the gap and leaves the others in place. Pinning the same document again
  // appends it to the end; its former position is not remembered.
  EXPECT_EQ(toggle(ids[0]), Json({ids[2], ids[1]}));
  EXPECT_EQ(toggle(ids[0]), Json({ids[2], ids[1], ids[0]}));
  Json listed = app.ok("list_featured_documents");
  ASSERT_EQ(listed.size(), 3u);
  // The list command returns whole documents, equal to those read one by one, whereas the toggle
  // returns ids.
  EXPECT_EQ(listed[0], get(ids[2]));
  EXPECT_EQ(listed[2]["id"], ids[0]);
  // The pins are kept as one JSON array of ids in app_meta, and the array order is the pinning
  // order.
  EXPECT_EQ(sql_text("SELECT value FROM app_meta WHERE key = 'featured_docs'"),
            Json({ids[2], ids[1], ids[0]}).dump());
}

TEST_F(FeaturedDocuments, AThirteenthPinIsRefused) {
  auto ids = make(13);
  for (int i = 0; i < 12; ++i) toggle(ids[i]);
  EXPECT_EQ(app.err("toggle_featured_document", {{"id", ids[12]}}),
            AppError::validation("You can feature up to 12 documents. Unpin one first."));
  // At the limit a toggle can still unpin, going from 12 to 11, which makes room for the
  // thirteenth document.
  EXPECT_EQ(toggle(ids[0]).size(), 11u);
  EXPECT_EQ(toggle(ids[12]).back(), ids[12]);
}

TEST_F(FeaturedDocuments, PinsOfMissingDocumentsDropOut) {
  auto ids = make(13);
  for (int i = 0; i < 12; ++i) toggle(ids[i]);
  // Deleted elsewhere (phone sync) without the list being saved.
  sql("DELETE FROM documents WHERE id = " + std::to_string(ids[3]));
  // The stored list still holds twelve ids here, so the missing document has to be filtered out on
  // reading.
  EXPECT_EQ(app.ok("list_featured_documents").size(), 11u);
  // The pin of the deleted document must not count towards the limit of 12, or this toggle would
  // be refused. The result is 11 surviving pins plus the new one.
  Json after = toggle(ids[12]);
  EXPECT_EQ(after.size(), 12u);
  EXPECT_EQ(std::count(after.begin(), after.end(), Json(ids[3])), 0);
  // An id that names no document is never pinned.
  EXPECT_EQ(toggle(ids[12]).size(), 11u);
  // An unknown id is not an error: the list comes back unchanged.
  EXPECT_EQ(toggle(424242).size(), 11u);
}

TEST_F(FeaturedDocuments, UnreadableStoredListReadsAsEmpty) {
  auto ids = make(2);
  // Each text fails to be a JSON array of integers in its own way. One unsuitable member, such as
  // the string "2" or the number 1.5, makes the whole list read as empty.
  for (std::string stored : {"not json", R"([1,"2"])", R"({"a":1})", "[1.5]"}) {
    sql("INSERT OR REPLACE INTO app_meta (key, value) VALUES ('featured_docs', '" + stored + "')");
    EXPECT_EQ(app.ok("list_featured_documents"), Json::array()) << stored;
    // Toggling starts from the empty list and stores a readable one, so the next pass has to plant
    // its bad text again.
    EXPECT_EQ(toggle(ids[1]), Json({ids[1]})) << stored;
  }
  // A stored list that names the same document twice shows it once.
  sql("INSERT OR REPLACE INTO app_meta (key, value) VALUES ('featured_docs', '[" + std::to_string(ids[0]) + "," +
      std::to_string(ids[0]) + "]')");
  EXPECT_EQ(app.ok("list_featured_documents").size(), 1u);
}

}  // namespace
}  // namespace qb::test
