// The trigram index behind document search and condition mentions: the
// indexed path must return exactly what the plain scan returns, whoever
// wrote the rows, and a vault without the index must keep searching.
#include <future>
#include <random>
#include <thread>

#include "app/command_runner.hpp"
#include "app/search_arrivals.hpp"

#include "files/page_text.hpp"
#include "store/document_listing.hpp"
#include "store/document_search.hpp"
#include "store/meta.hpp"
#include "store/search_index.hpp"
#include "sync/sync_vault_fixture.hpp"

namespace qb::test {
namespace {

constexpr const char* kPassword = "correct horse battery";

// Pieces the random texts are made of: mixed case, non-ASCII letters whose
// case LIKE does not fold, LIKE's own special characters, date forms.
const std::vector<std::string> kPieces = {"a",  "b",   "c",     "A",    "B",    "C",       "\u00e4", "\u00c4",
                                          "\u00e9", "\u00c9", "\u00df", "%",    "_",    "\\",      " ",      "x",
                                          "ab", "abc", "ABC",   "knee", "KNEE", "2019-06", "June",   "\u00e4bc",
                                          // Form numbers and their separators.
                                          "DD", "214", "-", "21", "526EZ", " 2"};

using Words = std::vector<std::string>;

std::string joined(const Words& w) {
  std::string s;
  for (const auto& p : w) s += p;
  return s;
}

class SearchIndexTest : public sync::test::SyncVaultTest {
 protected:
  std::mt19937 rng{1};

  Words words(int min, int max) {
    Words w;
    int n = std::uniform_int_distribution<int>(min, max)(rng);
    for (int i = 0; i < n; ++i) w.push_back(kPieces[std::uniform_int_distribution<size_t>(0, kPieces.size() - 1)(rng)]);
    return w;
  }
  bool chance(int percent) { return std::uniform_int_distribution<int>(1, 100)(rng) <= percent; }

  std::vector<Words> random_pages() {
    std::vector<Words> pages;
    int n = std::uniform_int_distribution<int>(0, 4)(rng);
    for (int i = 0; i < n; ++i) pages.push_back(words(0, 10));
    return pages;
  }

  // One document through the commands; the texts it holds go into `texts`
  // and a term spanning each page boundary into `spans`.
  void add_document(std::vector<std::string>& texts, std::vector<std::string>& spans) {
    std::string title = "t" + joined(words(0, 6));
    Json n = {{"title", title}, {"category", "Other"}};
    if (chance(70)) n["notes"] = joined(words(0, 12));
    if (chance(30)) n["docDate"] = chance(50) ? "2019-06-14" : "2020-12-01";
    Json tags = Json::array();
    for (int i = 0; i < 2; ++i)
      if (chance(40)) tags.push_back("g" + joined(words(1, 3)));
    n["tags"] = tags;
    const std::int64_t id = app.ok("create_document", {{"new", n}})["id"];
    texts.push_back(title);
    if (n.contains("notes")) texts.push_back(n["notes"]);
    for (const auto& t : tags) texts.push_back(t);
    auto pages = random_pages();
    Json page_texts = Json::array();
    for (size_t i = 0; i < pages.size(); ++i) {
      page_texts.push_back(joined(pages[i]));
      texts.push_back(joined(pages[i]));
      if (i > 0 && !pages[i - 1].empty() && !pages[i].empty()) spans.push_back(pages[i - 1].back() + pages[i].front());
    }
    app.ok("set_document_text", {{"id", id}, {"pages", page_texts}});
  }

  // Terms to look for: pieces of stored texts (ASCII case flipped or not),
  // page-spanning terms, and random ones.
  std::vector<std::string> queries(const std::vector<std::string>& texts, const std::vector<std::string>& spans) {
    std::vector<std::string> out = spans;
    for (const char* form : {"DD214", "dd-214", "DD 214", "21526EZ", "21-526ez", "21 526EZ", "d-d 2", "214-21"})
      out.push_back(form);
    for (int i = 0; i < 40; ++i) {
      const std::string& t = texts[std::uniform_int_distribution<size_t>(0, texts.size() - 1)(rng)];
      if (t.empty()) continue;
      // Cut at character boundaries: search text arrives as valid UTF-8.
      auto inside = [&](size_t i) { return i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80; };
      size_t from = std::uniform_int_distribution<size_t>(0, t.size() - 1)(rng);
      while (inside(from)) --from;
      size_t to = std::min(t.size(), from + std::uniform_int_distribution<size_t>(1, 12)(rng));
      while (inside(to)) ++to;
      std::string q = t.substr(from, to - from);
      if (chance(50))
        for (char& c : q) c = static_cast<char>(chance(50) ? std::toupper(static_cast<unsigned char>(c)) : c);
      out.push_back(q);
      out.push_back(joined(words(1, 3)));
    }
    return out;
  }

  std::vector<std::int64_t> ids(const DocumentFilter& f, SearchPath path) {
    return ids_of(list_documents(vault(), f, path));
  }
  static std::vector<std::int64_t> ids_of(const Result<Json>& r) {
    EXPECT_TRUE(r.ok()) << r.error().message;
    std::vector<std::int64_t> out;
    if (r.ok())
      for (const auto& d : r.value()) out.push_back(d["id"]);
    return out;
  }

  // Every query, in several orderings and with a limit, plus the mentions of
  // a condition named like it, through both paths. Returns how many listings
  // found something, so a vacuous corpus cannot pass unnoticed.
  int expect_paths_agree(const std::vector<std::string>& qs) {
    int found = 0;
    for (const auto& q : qs) {
      for (int variant = 0; variant < 4; ++variant) {
        DocumentFilter f;
        f.search = q;
        if (variant == 1) f.sort = "title";
        if (variant == 2) f.limit = 3;
        if (variant == 3) {
          f.sort = "docDate";
          f.descending = false;
        }
        auto scanned = ids(f, SearchPath::Scan);
        EXPECT_EQ(ids(f, SearchPath::Index), scanned) << "search [" << q << "] variant " << variant;
        // As the command chooses: with a limit, a short scan first, then the index.
        if (variant == 2) EXPECT_EQ(ids_of(list_documents(vault(), f)), scanned) << "search [" << q << "]";
        found += !scanned.empty();
      }
      auto c = vault().prepare("INSERT OR IGNORE INTO conditions (name) VALUES (?1)");
      EXPECT_TRUE(c->bind(1, q).run().ok());
      const std::int64_t cid = std::stoll(sql_value("SELECT id FROM conditions WHERE name = '" + escaped(q) + "'"));
      auto scanned = condition_mentions(vault(), cid, SearchPath::Scan);
      auto indexed = condition_mentions(vault(), cid, SearchPath::Index);
      EXPECT_TRUE(scanned.ok() && indexed.ok());
      if (scanned.ok() && indexed.ok()) EXPECT_EQ(indexed.value(), scanned.value()) << "mentions [" << q << "]";
    }
    return found;
  }

  static std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
  }

  void build() {
    auto st = build_search_index(vault());
    ASSERT_TRUE(st.ok()) << st.error().message;
    ASSERT_TRUE(search_index_ready(vault()).value());
  }

  std::int64_t make_doc(const std::string& title, const Json& extra = Json::object()) {
    Json n = {{"title", title}, {"category", "Other"}};
    n.update(extra);
    return app.ok("create_document", {{"new", n}})["id"];
  }
};

TEST_F(SearchIndexTest, IndexedSearchEqualsTheScanOnRandomCorporaThroughEditsDeletesAndAMerge) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    rng.seed(seed);
    exec("DELETE FROM documents; DELETE FROM tags; DELETE FROM conditions;");
    std::vector<std::string> texts, spans;
    // Half the documents exist before the index, half are written after it.
    for (int i = 0; i < 15; ++i) add_document(texts, spans);
    build();
    for (int i = 0; i < 15; ++i) add_document(texts, spans);
    ASSERT_FALSE(spans.empty());
    EXPECT_GT(expect_paths_agree(queries(texts, spans)), 20) << "seed " << seed;

    // Edits, tag changes, new page text and deletions through the commands.
    auto all = ids(DocumentFilter{}, SearchPath::Scan);
    for (size_t i = 0; i < all.size(); i += 3) {
      std::string title = "t" + joined(words(1, 5));
      app.ok("update_document", {{"id", all[i]}, {"patch", {{"title", title}, {"notes", joined(words(0, 8))}}}});
      app.ok("set_document_tags", {{"id", all[i]}, {"tags", {"g" + joined(words(1, 2))}}});
      texts.push_back(title);
    }
    for (size_t i = 1; i < all.size(); i += 4) {
      Words page = words(1, 8);
      app.ok("set_document_text", {{"id", all[i]}, {"pages", {joined(page)}}});
      texts.push_back(joined(page));
    }
    for (size_t i = 2; i < all.size(); i += 5) app.ok("delete_document", {{"id", all[i]}});

    // A phone-sync merge: new documents with tags, a newer version of one,
    // and the deletion of another.
    std::string uid = sql_value("SELECT sync_uid FROM documents ORDER BY id LIMIT 1");
    std::string gone = sql_value("SELECT sync_uid FROM documents ORDER BY id DESC LIMIT 1");
    staging.reset();
    open_stage({{"document", gone, "2999-01-01T00:00:00.000Z"}});
    for (int i = 0; i < 4; ++i) {
      Json d = doc_cols("phone-" + std::to_string(seed) + "-" + std::to_string(i), sync::test::T2,
                        "t" + joined(words(1, 6)));
      d["notes"] = joined(words(1, 8));
      d["__tags__"] = {"g" + joined(words(1, 2))};
      texts.push_back(d["title"]);
      texts.push_back(d["notes"]);
      stage("documents", d);
    }
    Json newer = doc_cols(uid, "2999-01-01T00:00:00.000Z", "t" + joined(words(1, 6)));
    newer["notes"] = joined(words(1, 8));
    texts.push_back(newer["title"]);
    stage("documents", newer);
    merge();
    ASSERT_TRUE(search_index_ready(vault()).value());
    EXPECT_GT(expect_paths_agree(queries(texts, spans)), 20) << "seed " << seed;
  }
}

TEST_F(SearchIndexTest, FixedCasesMatchLikeExactly) {
  const auto upper_umlaut = make_doc("\u00c4BC report");
  const auto lower_umlaut = make_doc("\u00e4bc notes");
  const auto lower = make_doc("abc lower");
  const auto upper = make_doc("x", {{"notes", "ABC upper"}});
  const auto percent = make_doc("50% done");
  make_doc("500 items");
  const auto underscore = make_doc("snake_case");
  make_doc("snakeXcase");
  const auto backslash = make_doc("back\\slash");
  make_doc("back/slash");
  const auto spanning = make_doc("pages");
  app.ok("set_document_text", {{"id", spanning}, {"pages", {"it ends with kne", "e pain"}}});
  const auto dated = make_doc("dated", {{"docDate", "2019-06-14"}});
  const auto tagged = make_doc("tagged", {{"tags", {"Hearing LOSS"}}});
  // Folds to "k" outside ASCII: LIKE keeps it apart, and so must the index.
  const auto kelvin = make_doc("\u212aelvin scale");
  // LIKE reads a text only up to a NUL inside it, so the index must too.
  const auto nul = make_doc("with nul");
  app.ok("set_document_text", {{"id", nul}, {"pages", {std::string("seen\0hidden", 11)}}});
  build();

  struct Case {
    std::string search;
    std::vector<std::int64_t> expected;  // newest first
  };
  const std::vector<Case> cases = {
      {"\u00c4BC", {upper_umlaut}},
      {"\u00e4bc", {lower_umlaut}},
      {"abc", {upper, lower}},
      {"ABC", {upper, lower}},
      {"50%", {percent}},
      {"e_c", {underscore}},
      {"k\\s", {backslash}},
      {"knee", {}},
      {"ends with kne", {spanning}},
      {"e pain", {spanning}},
      {"2019-06", {dated}},
      {"June 2019", {dated}},
      {"hearing loss", {tagged}},
      {"  e pain  ", {spanning}},
      {"kelvin", {}},
      {"\u212aelvin", {kelvin}},
      {"seen", {nul}},
      {"hidden", {}},
  };
  for (const auto& c : cases) {
    DocumentFilter f;
    f.search = c.search;
    EXPECT_EQ(ids(f, SearchPath::Index), c.expected) << c.search;
    EXPECT_EQ(ids(f, SearchPath::Scan), c.expected) << c.search;
  }
}

// A form number matches with or without a hyphen or a space between its
// letters and digits, through the index as through the scan; other searches,
// numbers alone among them, stay exact.
TEST_F(SearchIndexTest, FormNumbersMatchWhateverTheSeparators) {
  const auto hyphen = make_doc("DD-214 certificate of release");
  const auto plain = make_doc("copy", {{"notes", "the dd214 from the archive"}});
  const auto spaced = make_doc("tagged", {{"tags", {"DD 214"}}});
  const auto paged = make_doc("claim");
  app.ok("set_document_text", {{"id", paged}, {"pages", {"intro", "VA Form 21-526EZ, page 2"}}});
  const auto joined_form = make_doc("21526EZ draft");
  const auto every_gap = make_doc("d d-2 1 4 spaced out");
  const auto doubled = make_doc("DD--214 two separators");
  make_doc("DD_214 underscore");
  make_doc("D.D. 214 dotted");
  const auto year = make_doc("2023 summary");
  make_doc("20-23 not a year");
  const auto nul = make_doc("nul");
  app.ok("set_document_text", {{"id", nul}, {"pages", {std::string("DD\0-214", 7)}}});
  build();

  struct Case {
    std::string search;
    std::vector<std::int64_t> expected;  // newest first
  };
  const std::vector<Case> cases = {
      {"DD214", {every_gap, spaced, plain, hyphen}},
      {"dd-214", {every_gap, spaced, plain, hyphen}},
      {"DD 214", {every_gap, spaced, plain, hyphen}},
      {"  DD 214  ", {every_gap, spaced, plain, hyphen}},
      {"21526EZ", {joined_form, paged}},
      {"21-526EZ", {joined_form, paged}},
      {"21 526 ez", {joined_form, paged}},
      {"526EZ, page", {paged}},  // a comma: matched as typed
      {"DD--214", {doubled}},    // two separators: as typed
      {"2023", {year}},          // a number alone: as typed
  };
  for (const auto& c : cases) {
    DocumentFilter f;
    f.search = c.search;
    EXPECT_EQ(ids(f, SearchPath::Index), c.expected) << c.search;
    EXPECT_EQ(ids(f, SearchPath::Scan), c.expected) << c.search;
  }
  EXPECT_EQ(form_number_key(" DD-214"), std::nullopt) << "untrimmed texts are the caller's to trim";
  EXPECT_EQ(form_number_key("21-4138"), "214138");
  EXPECT_EQ(form_number_key("DD-"), std::nullopt);
  EXPECT_EQ(form_number_key("a1"), std::nullopt);
}

TEST_F(SearchIndexTest, ShortTermsScanAndPhrasesAreLiteral) {
  EXPECT_FALSE(indexable_search("ab"));
  EXPECT_FALSE(indexable_search("\u00e4\u00e9"));  // four bytes, two characters
  EXPECT_TRUE(indexable_search("\u00e4\u00e9x"));
  EXPECT_FALSE(indexable_search(std::string("ab\0cd", 5)));
  EXPECT_EQ(search_phrase("say \"hi\" OR x*"), "\"say \"\"hi\"\" or x*\"");
  const auto quoted = make_doc("she said \"hi\" OR x* then");
  make_doc("hi x");
  build();
  DocumentFilter f;
  f.search = "\"hi\" OR x*";
  EXPECT_EQ(ids(f, SearchPath::Index), std::vector<std::int64_t>{quoted});
}

TEST_F(SearchIndexTest, APageWhoseKeyDoesNotFitTurnsTheIndexOffAndSearchesStillFindIt) {
  const auto doc = make_doc("odd");
  build();
  exec("INSERT INTO document_text (document_id, page, text) VALUES (" + std::to_string(doc) +
       ", 16777216, 'far away page')");
  EXPECT_FALSE(search_index_ready(vault()).value());
  EXPECT_EQ(app.ok("list_documents", {{"filter", {{"search", "far away"}}}}).size(), 1u);
  // A rebuild meets the same row and leaves searches on the scan.
  ASSERT_TRUE(build_search_index(vault()).ok());
  EXPECT_FALSE(search_index_ready(vault()).value());
  EXPECT_EQ(app.ok("list_documents", {{"filter", {{"search", "far away"}}}}).size(), 1u);
}

// Replacing an index must not drop it where the owner waits (every page it
// holds would be freed first): its tables are renamed, then emptied and
// dropped a batch at a time, and a second replacement before that ends
// retires under other names.
TEST_F(SearchIndexTest, AReplacedIndexIsRetiredThenDroppedInSmallSteps) {
  const auto doc = make_doc("Audiogram");
  app.ok("set_document_text", {{"id", doc}, {"pages", {"bilateral tinnitus noted"}}});
  build();
  auto retired_objects = [&] {
    return std::stoll(sql_value("SELECT count(*) FROM sqlite_master WHERE name LIKE 'search\\_retired\\_%' ESCAPE '\\'"));
  };
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(set_meta(vault(), "search_index", "trigram-0").ok());
    ASSERT_FALSE(prepare_search_index(vault()).value());
  }
  EXPECT_EQ(sql_value("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                      "AND name LIKE 'search\\_retired\\__' ESCAPE '\\' ORDER BY name)"),
            "search_retired_1 search_retired_2 search_retired_3 search_retired_4 search_retired_5 search_retired_6");
  EXPECT_TRUE(retired_search_index_left(vault()).value());

  // A batch whose time is already up still makes progress, and ends.
  int batches = 0;
  for (;;) {
    auto more = drop_retired_search_index(vault(), BatchClock::now());
    ASSERT_TRUE(more.ok()) << more.error().message;
    ++batches;
    if (!more.value()) break;
    ASSERT_LT(batches, 10000);
  }
  EXPECT_GE(batches, 6) << "at least one batch per retired table";
  EXPECT_EQ(retired_objects(), 0);
  EXPECT_FALSE(retired_search_index_left(vault()).value());

  SearchIndexFill at;
  while (fill_search_index(vault(), at, 1, BatchClock::now()).value() == FillProgress::More) {}
  ASSERT_TRUE(search_index_ready(vault()).value());
  DocumentFilter f;
  f.search = "tinnitus";
  EXPECT_EQ(ids(f, SearchPath::Index), std::vector<std::int64_t>{doc});
}

// Through setup, lock and unlock as the owner does them.
class SearchIndexUnlockTest : public ::testing::Test {
 protected:
  TestApp app;
  bool ready() { return search_index_ready(app.db()).value(); }
  std::int64_t sql_count(const std::string& sql) {
    auto s = app.db().prepare(sql);
    return s.ok() && s->step().value() ? s->int64(0) : -1;
  }
  std::size_t found(const std::string& term) {
    return app.ok("list_documents", {{"filter", {{"search", term}}}}).size();
  }
};

TEST_F(SearchIndexUnlockTest, AVaultWithoutTheIndexSearchesByScanAndGetsItAtTheNextUnlock) {
  app.ok("setup", {{"password", kPassword}});
  ASSERT_TRUE(ready());
  const std::int64_t id = app.ok("create_document", {{"new", {{"title", "Audiogram"}, {"category", "Other"}}}})["id"];
  app.ok("set_document_text", {{"id", id}, {"pages", {"bilateral tinnitus noted"}}});
  EXPECT_EQ(found("tinnitus"), 1u);

  // As a backup made before the index existed comes back from a restore.
  ASSERT_TRUE(drop_search_index(app.db()).ok());
  EXPECT_FALSE(ready());
  EXPECT_EQ(found("tinnitus"), 1u);
  app.ok("lock");
  app.ok("unlock", {{"password", kPassword}});
  ASSERT_TRUE(ready());
  EXPECT_EQ(found("tinnitus"), 1u);
  EXPECT_EQ(sql_count("SELECT count(*) FROM search_pages WHERE search_pages MATCH 'tinnitus'"), 1);

  // An index of another format is rebuilt, not trusted, and the old one is
  // dropped after the unlock has answered.
  ASSERT_TRUE(set_meta(app.db(), "search_index", "trigram-0").ok());
  app.ok("lock");
  app.ok("unlock", {{"password", kPassword}});
  EXPECT_TRUE(ready());
  EXPECT_EQ(found("tinnitus"), 1u);
  auto retired_left = [&] {
    std::lock_guard lock(app.svc.state.mutex);
    return sql_count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'search\\_retired%' ESCAPE '\\'");
  };
  for (int i = 0; i < 500 && retired_left() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(retired_left(), 0);
  EXPECT_EQ(found("tinnitus"), 1u);
}

TEST(SearchArrivals, OnlyNonBlankDocumentSearchesAreNumbered) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"({"filter":{"search":"knee"}})", true},      {R"({"filter":{"search":"  "}})", false},
      {R"({"filter":{"category":"search"}})", false}, {R"({"filter":{}})", false},
      {R"({"filter":{"search":7}})", false},          {"not json", false},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(is_document_search("list_documents", body), expected) << body;
  EXPECT_FALSE(is_document_search("list_tags", R"({"filter":{"search":"knee"}})"));
}

TEST_F(SearchIndexTest, ANewerSearchStopsTheOlderOneItWouldWaitBehind) {
  const auto doc = make_doc("scan me");
  std::vector<std::string> pages(3000, "a page of text that holds nothing of interest");
  app.ok("set_document_text", {{"id", doc}, {"pages", pages}});
  CommandRunner runner(app.dispatcher);
  std::promise<Reply> older_reply, newer_reply;
  {
    // Both arrive while the vault is held elsewhere, so the older one starts
    // with a newer one already waiting behind it.
    std::lock_guard hold(app.svc.state.mutex);
    runner.submit("list_documents", R"({"filter":{"search":"zq"}})",
                  [&](Reply r) { older_reply.set_value(std::move(r)); });
    runner.submit("list_documents", R"({"filter":{"search":"scan"}})",
                  [&](Reply r) { newer_reply.set_value(std::move(r)); });
  }
  Reply newer = newer_reply.get_future().get();
  ASSERT_TRUE(std::holds_alternative<Json>(newer)) << describe(newer);
  EXPECT_EQ(std::get<Json>(newer).size(), 1u);
  Reply r = older_reply.get_future().get();
  ASSERT_TRUE(std::holds_alternative<AppError>(r)) << describe(r);
  EXPECT_EQ(std::get<AppError>(r).message, "A newer search replaced this one.");
  // Alone, the same search runs to its end.
  Reply alone = runner.run("list_documents", R"({"filter":{"search":"zq"}})");
  ASSERT_TRUE(std::holds_alternative<Json>(alone)) << describe(alone);

  // Two screens searching the same text at once (the header's drop-down and
  // the document list): neither answer is stale, so both run to their end.
  std::promise<Reply> list_reply, drop_down_reply;
  {
    std::lock_guard hold(app.svc.state.mutex);
    runner.submit("list_documents", R"({"filter":{"search":"zq","sort":"title"}})",
                  [&](Reply r) { list_reply.set_value(std::move(r)); });
    runner.submit("list_documents", R"({"filter":{"search":" zq "}})",
                  [&](Reply r) { drop_down_reply.set_value(std::move(r)); });
  }
  Reply list = list_reply.get_future().get();
  EXPECT_TRUE(std::holds_alternative<Json>(list)) << describe(list);
  Reply drop_down = drop_down_reply.get_future().get();
  EXPECT_TRUE(std::holds_alternative<Json>(drop_down)) << describe(drop_down);
}

}  // namespace
}  // namespace qb::test
