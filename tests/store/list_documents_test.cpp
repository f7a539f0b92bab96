// list_documents through the bridge: every filter, the search group with its
// escaping and date forms, the orderings and the limit.
#include <gtest/gtest.h>

#include "support/test_app.hpp"

namespace qb::test {
namespace {

using Titles = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so each one opens its own scratch vault and the
// added_ counter starts again at zero.
class ListDocuments : public ::testing::Test {
 protected:
  void SetUp() override { app.open_scratch_vault(); }

  // Creates a document and pins its added_at, so orderings are known.
  std::int64_t add(Json fields, const std::string& added_at = "") {
    if (!fields.contains("category")) fields["category"] = "Other";
    std::int64_t id = app.ok("create_document", {{"new", fields}})["id"];
    // Without an explicit time the counter supplies the seconds: the first document gets 00:00:01,
    // the second 00:00:02. Later calls are therefore newer, and a default listing returns titles
    // in reverse order of creation. The seconds have two digits, so this suits fewer than 60
    // documents per test.
    std::string at = added_at.empty() ? "2024-01-01T00:00:" + two_digits(++added_) + "Z" : added_at;
    // The time is overwritten by SQL because documents created within the same second could
    // otherwise tie.
    exec("UPDATE documents SET added_at = '" + at + "' WHERE id = " + std::to_string(id));
    return id;
  }
  // A fatal assertion needs a void function and leaves only that function, so after a failed
  // statement the calling test carries on.
  void exec(const std::string& sql) { ASSERT_TRUE(app.db().exec(sql).ok()) << sql; }

  // The order of the reply is kept, so expected lists check the ordering too.
  Titles titles(Json filter) {
    Titles out;
    for (const auto& d : app.ok("list_documents", {{"filter", filter}})) out.push_back(d["title"]);
    return out;
  }

  // Padding keeps text order equal to number order: "09" sorts before "10", while "9" would not.
  static std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

  TestApp app;
  int added_ = 0;
};

TEST_F(ListDocuments, FiltersCombine) {
  // The condition is inserted directly so that its id is known to be 7 for the links below.
  exec("INSERT INTO conditions (id, name) VALUES (7, 'Knee')");
  add({{"title", "fin"}, {"category", "Financial"}, {"tags", {"Money"}}});
  // This document has Financial only as an extra category, so finding it shows that the filter
  // looks beyond the main one.
  add({{"title", "fin-extra"}, {"category", "Other"}, {"extraCategories", {"Financial"}}, {"relatedConditionId", 7}});
  add({{"title", "va"}, {"category", "VA Medical Records"}, {"tags", {"money", "knee"}}});
  std::int64_t fav = add({{"title", "fav"}, {"category", "Other"}, {"relatedConditionId", 7}});
  app.ok("update_document", {{"id", fav}, {"patch", {{"isFavorite", true}}}});

  // Category and tag need an exact match, including case and spaces: "Money" finds fin, "money"
  // finds va and " money" finds nothing. Null members and a false favoritesOnly restrict nothing,
  // and filters given together must all hold.
  const std::pair<Json, Titles> cases[] = {
      {Json::object(), {"fav", "va", "fin-extra", "fin"}},
      {{{"category", "Financial"}}, {"fin-extra", "fin"}},
      // Whole elements only: a fragment of a stored name does not match.
      {{{"category", "Financial\",\""}}, {}},
      {{{"category", "Records"}}, {}},
      {{{"category", "financial"}}, {}},
      {{{"tag", "money"}}, {"va"}},
      {{{"tag", "Money"}}, {"fin"}},
      {{{"tag", " money"}}, {}},
      {{{"favoritesOnly", true}}, {"fav"}},
      {{{"favoritesOnly", false}}, {"fav", "va", "fin-extra", "fin"}},
      {{{"relatedConditionId", 7}}, {"fav", "fin-extra"}},
      {{{"relatedConditionId", 7}, {"category", "Financial"}}, {"fin-extra"}},
      {{{"category", nullptr}, {"tag", nullptr}, {"sort", nullptr}, {"limit", nullptr}},
       {"fav", "va", "fin-extra", "fin"}},
  };
  for (const auto& [filter, expected] : cases) EXPECT_EQ(titles(filter), expected) << filter;
}

TEST_F(ListDocuments, DocumentsCarryTheirTags) {
  add({{"title", "one"}, {"tags", {"b", "A"}}});
  add({{"title", "two"}});
  Json docs = app.ok("list_documents", {{"filter", Json::object()}});
  ASSERT_EQ(docs.size(), 2u);
  // The newest document comes first, so index 0 is "two", whose missing tags appear as an empty
  // array instead of null.
  EXPECT_EQ(docs[0]["tags"], Json::array());
  // The tags were given as b, A and come back sorted.
  EXPECT_EQ(docs[1]["tags"], Json({"A", "b"}));
  // A listed document must equal the one fetched by id, so a member added to one reply has to be
  // added to the other.
  EXPECT_EQ(docs[1], app.ok("get_document", {{"id", docs[1]["id"]}}));
}

// Several titles come with a near twin that would also match if the search text acted as a
// pattern: "50%" must not find "500 pages", and "a_b" must not find "axb form".
TEST_F(ListDocuments, SearchTreatsUserTextLiterally) {
  add({{"title", "50% disability"}});
  add({{"title", "500 pages"}});
  add({{"title", "a_b form"}});
  add({{"title", "axb form"}});
  add({{"title", "path\\to\\file"}});
  add({{"title", "path/to/file"}});
  add({{"title", "it's \"quoted\""}});
  // Outer spaces and case are ignored, so "  FORM " finds both forms. A search of only spaces
  // counts as no search and lists all seven documents.
  const std::pair<std::string, Titles> cases[] = {
      {"50%", {"50% disability"}},
      {"a_b", {"a_b form"}},
      {"\\to", {"path\\to\\file"}},
      {"%", {"50% disability"}},
      {"_", {"a_b form"}},
      {"'s \"q", {"it's \"quoted\""}},
      {"  FORM ", {"axb form", "a_b form"}},
      {"   ", {"it's \"quoted\"", "path/to/file", "path\\to\\file", "axb form", "a_b form", "500 pages",
              "50% disability"}},
  };
  for (const auto& [search, expected] : cases) EXPECT_EQ(titles({{"search", search}}), expected) << search;
}

TEST_F(ListDocuments, SearchLooksAtNotesTagsAndPageText) {
  std::int64_t by_text = add({{"title", "scan"}});
  std::int64_t by_marker = add({{"title", "marker"}});
  add({{"title", "noted"}, {"notes", "Audiogram results"}});
  add({{"title", "tagged"}, {"tags", {"Audiology"}}});
  add({{"title", "unrelated"}, {"notes", "nothing"}});
  // The match is on page 2 and in capitals, so looking at the first page alone, or minding case,
  // would miss it.
  exec("INSERT INTO document_text (document_id, page, text) VALUES (" + std::to_string(by_text) +
       ", 1, 'page one'), (" + std::to_string(by_text) + ", 2, 'the AUDIOMETRY exam')");
  // Text stored under page 0 is searched like that of any other page.
  exec("INSERT INTO document_text (document_id, page, text) VALUES (" + std::to_string(by_marker) +
       ", 0, 'audio marker')");
  // The word is matched as a fragment: Audiology, Audiogram, "audio marker" and AUDIOMETRY all
  // contain it.
  EXPECT_EQ(titles({{"search", "audio"}}), (Titles{"tagged", "noted", "marker", "scan"}));
}

// Stored dates are in ISO form, while the searches use month names and numbers with slashes or
// dashes. Both the stored text and the date it stands for can match.
TEST_F(ListDocuments, SearchMatchesDatesAsUsersTypeThem) {
  add({{"title", "a"}, {"docDate", "2021-03-05"}});
  add({{"title", "b"}, {"docDate", "2020-03-10"}});
  add({{"title", "c"}, {"docDate", "2021-05-01"}});
  add({{"title", "d"}, {"docDate", "2020-12-25"}});
  add({{"title", "e"}, {"docDate", "2021-03-14"}});
  add({{"title", "may be relevant"}});
  add({{"title", "typed"}, {"docDate", "3/14/2021"}});
  // "mar" finds March of any year, but "may" alone finds just the title containing the word and
  // not c, dated in May; adding the year makes it a date. "3/14/2021" finds e through its ISO date
  // and "typed" through its literal text. There is no month 13, so "13/2021" finds nothing.
  const std::pair<std::string, Titles> cases[] = {
      {"mar", {"e", "b", "a"}},
      {"March 2021", {"e", "a"}},
      {"may", {"may be relevant"}},
      {"may 2021", {"c"}},
      {"12-2020", {"d"}},
      {"3/14/2021", {"typed", "e"}},
      {"3/2021", {"e", "a"}},
      {"2020", {"d", "b"}},
      {"13/2021", {}},
  };
  for (const auto& [search, expected] : cases) EXPECT_EQ(titles({{"search", search}}), expected) << search;
}

// Times are set out of step with creation, and cherry and date share one, so the listing cannot
// pass by following ids alone.
TEST_F(ListDocuments, Orderings) {
  add({{"title", "banana"}, {"docDate", "2021-01-01"}}, "2024-01-01T00:00:02Z");
  add({{"title", "Apple"}}, "2024-01-01T00:00:03Z");
  add({{"title", "cherry"}, {"docDate", "2022-01-01"}}, "2024-01-01T00:00:01Z");
  add({{"title", "apple pie"}}, "2024-01-01T00:00:04Z");
  add({{"title", "date"}, {"docDate", "2020-01-01"}}, "2024-01-01T00:00:01Z");
  // The direction used when none is given depends on the key: addedAt and docDate run descending,
  // title ascending. The undated pair stays apple pie then Apple whichever way docDate runs,
  // because 00:00:04 is later than 00:00:03.
  const std::pair<Json, Titles> cases[] = {
      // added_at ties fall back to the id, in the same direction.
      {Json::object(), {"apple pie", "Apple", "banana", "date", "cherry"}},
      {{{"sort", "addedAt"}}, {"apple pie", "Apple", "banana", "date", "cherry"}},
      {{{"sort", "addedAt"}, {"descending", false}}, {"cherry", "date", "banana", "Apple", "apple pie"}},
      {{{"sort", "title"}}, {"Apple", "apple pie", "banana", "cherry", "date"}},
      {{{"sort", "title"}, {"descending", true}}, {"date", "cherry", "banana", "apple pie", "Apple"}},
      // Undated last in both directions, then newest added first.
      {{{"sort", "docDate"}}, {"cherry", "banana", "date", "apple pie", "Apple"}},
      {{{"sort", "docDate"}, {"descending", false}}, {"date", "banana", "cherry", "apple pie", "Apple"}},
      // Any other text sorts by added_at, ascending unless told otherwise.
      {{{"sort", "size"}}, {"cherry", "date", "banana", "Apple", "apple pie"}},
      {{{"sort", "size"}, {"descending", true}}, {"apple pie", "Apple", "banana", "date", "cherry"}},
  };
  for (const auto& [filter, expected] : cases) EXPECT_EQ(titles(filter), expected) << filter;
}

TEST_F(ListDocuments, LimitBelowOneListsEverything) {
  for (int i = 0; i < 4; ++i) add({{"title", "d" + std::to_string(i)}});
  // Limits of 0 and -1 return all four documents, and 10 does too because only four exist.
  const std::pair<std::int64_t, size_t> cases[] = {{0, 4}, {-1, 4}, {1, 1}, {3, 3}, {10, 4}};
  for (const auto& [limit, count] : cases) EXPECT_EQ(titles({{"limit", limit}}).size(), count) << limit;
  // Sorting happens before the cut: limiting first would have kept the newest, d3 and d2.
  EXPECT_EQ(titles({{"limit", 2}, {"sort", "title"}}), (Titles{"d0", "d1"}));
}

TEST_F(ListDocuments, MissingTextFindsFilesWhoseTextWasNeverRead) {
  // The path and type are written straight to the row, so the test needs no real file behind the
  // document.
  auto with_file = [&](const std::string& title, const std::string& mime) {
    std::int64_t id = add({{"title", title}});
    exec("UPDATE documents SET file_blob_path = 'blobs/" + title + ".vdb', mime_type = '" + mime +
         "' WHERE id = " + std::to_string(id));
    return id;
  };
  with_file("pdf", "application/pdf");
  with_file("tiff", "image/tiff");
  with_file("text", "text/plain");
  std::int64_t read = with_file("read", "image/png");
  std::int64_t marked = with_file("marked", "image/jpeg");
  add({{"title", "no file"}});
  // One document has a page of text and the other only an empty page 0 row. Either row is enough
  // to count as already read.
  exec("INSERT INTO document_text (document_id, page, text) VALUES (" + std::to_string(read) + ", 1, 'x'), (" +
       std::to_string(marked) + ", 0, '')");
  // The plain text file is left out although it has no text rows, and so is the document without a
  // file.
  EXPECT_EQ(titles({{"missingText", true}}), (Titles{"tiff", "pdf"}));
  // False acts as no filter, so all six documents are listed.
  EXPECT_EQ(titles({{"missingText", false}}).size(), 6u);
}

// Far more documents than one statement may carry parameters for.
TEST_F(ListDocuments, LargeVaultsListWithEveryTag) {
  // SQLite's usual default limit is 32766 bound parameters, so a tag lookup that bound one id per
  // document would fail at this size.
  constexpr int kDocs = 33000;
  // One transaction around the bulk inserts spares a commit for each statement.
  exec("BEGIN");
  exec("INSERT INTO tags (id, name) VALUES (1, 'even'), (2, 'odd')");
  // The recursive query counts from 1 to kDocs, giving each document its number as id without a
  // round trip per row.
  exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kDocs) +
       ") INSERT INTO documents (id, title, category, added_at) SELECT i, 'd' || i, 'Other', '2024' FROM n");
  // The tag follows from the id: 4 gives 1 + 0, the tag 'even', and 5 gives 1 + 1, the tag 'odd'.
  exec("INSERT INTO document_tags (document_id, tag_id) SELECT id, 1 + (id % 2) FROM documents");
  exec("COMMIT");
  Json docs = app.ok("list_documents", {{"filter", Json::object()}});
  ASSERT_EQ(docs.size(), static_cast<size_t>(kDocs));
  // The expected tag is worked out from each document's own id, so the check does not depend on
  // list order. ASSERT stops at the first mismatch instead of reporting thousands.
  for (const auto& d : docs) {
    ASSERT_EQ(d["tags"], Json({d["id"].get<std::int64_t>() % 2 ? "odd" : "even"})) << d["id"];
  }
}

}  // namespace
}  // namespace qb::test
