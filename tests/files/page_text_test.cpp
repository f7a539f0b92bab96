// Page text storage, condition mentions and the incomplete-copy check.
#include <fstream>

#include "files/page_text.hpp"
#include "store/vault_test_base.hpp"

namespace qb::test {
namespace {

class PageTextTest : public VaultTest {
 protected:
  // An empty date leaves docDate out of the request altogether instead of sending an empty string.
  std::int64_t doc(const std::string& title, const std::string& date = "") {
    Json n = {{"title", title}, {"category", "VA Medical Records"}};
    if (!date.empty()) n["docDate"] = date;
    return app.ok("create_document", {{"new", n}})["id"];
  }
};

// Takes one imported document through three states: no text set, text with a blank page, and an
// empty page list. The missingText filter lists it in the first and no longer in the last, because
// an attempt that found nothing still counts as an attempt.
TEST_F(PageTextTest, BlankPagesLeaveGapsAndEmptyTextLeavesTheMarker) {
  TempDir src;
  std::ofstream(src.path() / "exam.pdf") << "%PDF-1.4";
  const std::int64_t id = app.ok("import_document", {{"srcPath", (src.path() / "exam.pdf").string()},
                                                     {"new", {{"title", "Exam"}, {"category", "VA Medical Records"}}}})["id"];
  EXPECT_EQ(app.ok("list_documents", {{"filter", {{"missingText", true}}}}).size(), 1u);
  // Text is trimmed and the blank page gets no row but still uses up its number, so "C" stays page
  // 3: the rows are 1 and 3 while the status counts 2 pages.
  EXPECT_EQ(app.ok("set_document_text", {{"id", id}, {"pages", {" A ", "  ", "C"}}}), nullptr);
  EXPECT_EQ(app.ok("document_text_status", {{"id", id}}), Json::parse(R"({"attempted":true,"pages":2})"));
  EXPECT_EQ(app.ok("get_document_text", {{"id", id}}), Json::parse(R"(["A","C"])"));
  EXPECT_EQ(sql_value("SELECT group_concat(page) FROM document_text WHERE document_id = " + std::to_string(id)), "1,3");

  // Setting text replaces what was stored before: both rows go, while attempted stays true.
  app.ok("set_document_text", {{"id", id}, {"pages", Json::array()}});
  EXPECT_EQ(app.ok("document_text_status", {{"id", id}}), Json::parse(R"({"attempted":true,"pages":0})"));
  EXPECT_EQ(app.ok("get_document_text", {{"id", id}}), Json::array());
  EXPECT_EQ(app.ok("list_documents", {{"filter", {{"missingText", true}}}}).size(), 0u);

  // For an unknown id, asking for the status is no error, but writing text is.
  EXPECT_EQ(app.ok("document_text_status", {{"id", 999}}), Json::parse(R"({"attempted":false,"pages":0})"));
  EXPECT_EQ(app.err("set_document_text", {{"id", 999}, {"pages", {"x"}}}).message, "Document not found.");
}

TEST_F(PageTextTest, MentionsCountMatchingPagesCaseInsensitivelyAndLiterally) {
  const auto cond = add_condition("Tinnitus");
  const auto a = doc("Audiology", "2024-01-01"), b = doc("Letter", "2025-01-01"), c = doc("Other");
  // Two of the three pages of a match, in different letter case, which gives pages 2 below. c
  // matches nowhere and is left out of the result instead of being listed with 0.
  app.ok("set_document_text", {{"id", a}, {"pages", {"TINNITUS both ears", "tinnitus again", "nothing"}}});
  app.ok("set_document_text", {{"id", b}, {"pages", {"mentions Tinnitus once"}}});
  app.ok("set_document_text", {{"id", c}, {"pages", {"no match here"}}});
  Json m = app.ok("condition_mentions", {{"conditionId", cond}});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].dump(), R"({"id":)" + std::to_string(a) +
                             R"(,"title":"Audiology","category":"VA Medical Records","docDate":"2024-01-01","pages":2})");
  EXPECT_EQ(m[1]["id"], b);

  // "%" and "_" in a name are literal characters, not wildcards.
  const auto pct = add_condition("50%_x");
  app.ok("set_document_text", {{"id", c}, {"pages", {"rated 50%_x today", "50 percent x"}}});
  // Read as an SQL LIKE pattern, 50%_x would match this text, with % taking "ab" and _ the
  // underscore, and b would then appear in the result.
  app.ok("set_document_text", {{"id", b}, {"pages", {"rated 50ab_x"}}});
  Json lit = app.ok("condition_mentions", {{"conditionId", pct}});
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_EQ(lit[0]["id"], c);
  EXPECT_EQ(app.err("condition_mentions", {{"conditionId", 999}}).message, "Condition not found.");
}

// Pages are numbered from 1 by position, empty ones included, so blanks can be erased afterwards
// without shifting the later numbers.
std::vector<PageText> pages_of(std::int64_t id, const std::vector<std::string>& texts) {
  std::vector<PageText> out;
  for (std::size_t i = 0; i < texts.size(); ++i)
    out.push_back({id, "Doc", static_cast<std::int64_t>(i + 1), texts[i]});
  return out;
}

// A total has to be stated on more than one page to count. In the "largest repeated total" case 40
// appears once, 6 and 9 twice each, so 9 is compared with the 3 pages present.
TEST(IntegrityFlags, FootersPromisingMissingPages) {
  struct Case {
    const char* name;
    std::vector<std::string> pages;
    std::optional<std::pair<int, int>> flag;  // stated, present
  } cases[] = {
      {"five of ten", {"Page 1 of 10", "PAGE 2 OF 10", "x", "y", "z"}, std::pair{10, 5}},
      {"nine of ten: only the last missing", {"page 1 of 10", "page 2 of 10", "", "", "", "", "", "", "x"}, std::nullopt},
      {"stated on one page only", {"Page 1 of 10", "b", "c"}, std::nullopt},
      {"of 1 ignored", {"page 1 of 1", "page 1 of 1"}, std::nullopt},
      {"of 2001 ignored", {"page 1 of 2001", "page 2 of 2001"}, std::nullopt},
      {"of 2000 counts", {"page 1 of 2000", "page 2 of 2000"}, std::pair{2000, 2}},
      {"other forms state nothing", {"3/12 pg 3 of 12", "page three of 12", "page 3 of twelve"}, std::nullopt},
      {"punctuation separates", {"Page-1-of-8.", "(page 2 of 8)"}, std::pair{8, 2}},
      {"largest repeated total wins", {"page 1 of 6 page 1 of 9", "page 2 of 6 page 2 of 9", "page 3 of 40"},
       std::pair{9, 3}},
      {"non-ASCII separates", {"page\u00a01\u00a0of\u00a07", "page 2 of 7"}, std::pair{7, 2}},
      {"page number too big for 64 bits", {"page 99999999999999999999 of 9", "page 1 of 9"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pages = pages_of(7, c.pages);
    // Blank pages have no row in the store, so they are dropped here too, after numbering. The
    // "nine of ten" case keeps pages 1, 2 and 9; the highest number, not the count of 3, is taken
    // as present, so one page is short and no flag is raised.
    std::erase_if(pages, [](const PageText& p) { return p.text.empty(); });
    Json flags = integrity_flags(pages);
    if (!c.flag) {
      EXPECT_EQ(flags, Json::array());
      continue;
    }
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].dump(), R"({"documentId":7,"title":"Doc","statedPages":)" + std::to_string(c.flag->first) +
                                   R"(,"presentPages":)" + std::to_string(c.flag->second) + "}");
  }
}

// b gets its text first, so the expected order cannot come from the order of writing. The blank
// page 2 of a still leaves presentPages at 3, its highest page number.
TEST_F(PageTextTest, IntegrityFlagsReadStoredTextInDocumentOrder) {
  const auto a = doc("First"), b = doc("Second");
  app.ok("set_document_text", {{"id", b}, {"pages", {"Page 1 of 10", "Page 2 of 10"}}});
  app.ok("set_document_text", {{"id", a}, {"pages", {"Page 1 of 5", "", "Page 3 of 5"}}});
  Json flags = app.ok("copy_integrity_flags");
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0].dump(), R"({"documentId":)" + std::to_string(a) +
                                 R"(,"title":"First","statedPages":5,"presentPages":3})");
  EXPECT_EQ(flags[1]["documentId"], b);
  EXPECT_EQ(flags[1]["presentPages"], 2);
}

}  // namespace
}  // namespace qb::test
